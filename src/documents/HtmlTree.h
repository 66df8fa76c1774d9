#pragma once

#include <QString>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlNode;

// HTML as the AI writes it, tag soup included, read into an element tree by
// libxml2's forgiving HTML parser: unclosed elements are closed, stray ones
// dropped, names lower-cased. Never reaches the network or the disk.
class HtmlTree {
public:
    using Node = _xmlNode;

    // Nothing when the parser gives no tree at all.
    static std::optional<HtmlTree> parse(const QString& html);

    Node* root() const;
    // The first child element of the root named `name`.
    Node* child(const char* name) const;

    // What a node is; text and element are the only kinds the writers read.
    static bool isElement(const Node* node);
    static bool isText(const Node* node);
    static QString name(const Node* node); // lower case; empty for a non-element
    static QString attribute(const Node* node, const char* name);
    static QString text(const Node* node); // a text node's content
    static Node* firstChild(const Node* node);
    static Node* next(const Node* node);

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    explicit HtmlTree(_xmlDoc* doc) : m_doc(doc) {}
    std::unique_ptr<_xmlDoc, Free> m_doc;
};
