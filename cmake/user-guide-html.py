#!/usr/bin/env python3
"""Turns the user guide (Markdown) into one HTML page: python3-markdown with tables, a table of contents and
identifiers for the headings, inside a page of its own with a small style sheet.

Usage: user-guide-html.py INPUT.md OUTPUT.html
"""
import html
import sys

import markdown

STYLE = """
body { font-family: "Noto Sans", sans-serif; max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.5;
       color: #22262a; }
h1, h2, h3 { line-height: 1.25; }
h2 { border-bottom: 1px solid #d0d4d8; padding-bottom: .2em; margin-top: 2em; }
img { max-width: 100%; border: 1px solid #d0d4d8; }
code { background: #eef0f2; padding: 0 .25em; }
table { border-collapse: collapse; }
td, th { border: 1px solid #d0d4d8; padding: .25em .5em; text-align: left; vertical-align: top; }
.toc { background: #f5f6f7; padding: .5em 1em; }
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: user-guide-html.py INPUT.md OUTPUT.html")
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read()
    converter = markdown.Markdown(extensions=["tables", "toc", "attr_list"], output_format="html")
    body = converter.convert(text)
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "User guide")
    page = (
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n"
    )
    with open(sys.argv[2], "w", encoding="utf-8") as target:
        target.write(page)


if __name__ == "__main__":
    main()
