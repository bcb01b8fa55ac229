#!/usr/bin/env bash
# The README stays short: what the system is, the two commands, the layout, the headline figures and what it does not
# do. Full benchmark tables belong in the developer notes, where they do not push the rest out of sight.
set -euo pipefail
readme=$1
limit=1200
words=$(wc -w <"$readme")
echo "readme: $words words (at most $limit)"
if [ "$words" -gt "$limit" ]; then
  echo "readme: $readme has grown past $limit words; move details to docs/developer-notes.md" >&2
  exit 1
fi
# A table of more than 14 rows (beside its header) is a benchmark's full table, not a headline.
longest=$(awk '/^\|/ { run++; if (run > max) max = run; next } { run = 0 } END { print max + 0 }' "$readme")
if [ "$longest" -gt 16 ]; then
  echo "readme: a table of $longest lines; full tables go in docs/developer-notes.md" >&2
  exit 1
fi
# The figures are headlines: a table there is a benchmark's, whose place is the developer notes' "Benchmarks".
figure_tables=$(awk '/^## / { figures = ($0 == "## Figures"); next } figures && /^\|/ { n++ } END { print n + 0 }' "$readme")
if [ "$figure_tables" -gt 0 ]; then
  echo "readme: $figure_tables table lines under \"Figures\"; benchmark tables go in docs/developer-notes.md" >&2
  exit 1
fi
