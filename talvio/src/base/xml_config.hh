#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvio::xml {

/// An element of a parsed document: local name (namespace prefix dropped), namespace URI, attributes by local
/// name, the text directly inside it (entities resolved) and its child elements.
struct Element {
    std::string name;
    std::string ns;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<Element>> children;

    /// Value of the attribute, or nullptr when absent.
    const std::string *attribute(const std::string &localName) const;
};

/// The first child element of this local name (and of this namespace URI when ns is given), or nullptr.
const Element *child(const Element &element, const std::string &name, const char *ns = nullptr);

/// A small, strict XML reader for configuration documents and the other short documents of the SIP core (message
/// summaries are not XML; presence documents are). It refuses document type declarations, entity references other
/// than the five predefined ones and character references, unbalanced tags, several roots, nesting deeper than
/// 64 levels and documents over maxBytes. Returns null with an error text on refusal.
std::unique_ptr<Element> parse(const std::string &document, std::string &error, size_t maxBytes = 4194304);

/// Escapes text for an XML text node or attribute value.
std::string escape(const std::string &text);

/// One entry of a configuration document.
struct ConfigEntry {
    std::string section;
    std::string key;
    std::string value;
    bool overwrite = false;
};

/// Reads a configuration document: a root element "config" holding "section" elements (attribute "name") that hold
/// "entry" elements (attributes "name" and optional "overwrite"; text = value, trimmed). Elements of other names
/// are refused. Returns false with an error text on refusal; entries are only filled on success.
bool parseConfigDocument(const std::string &document, std::vector<ConfigEntry> &entries, std::string &error);

} // namespace talvio::xml
