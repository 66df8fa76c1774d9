#pragma once

#include <QString>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlNode;

// HTML as the AI writes it, tag soup included, read into an element tree by
// libxml2's forgiving HTML parser: unclosed elements are closed, stray ones
// dropped, names lower-cased, nesting cut at 256 levels (so that walking
// the tree recursively stays within the stack). Never reaches the network
// or the disk.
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
    // Whether an element flows within a line of text (b, span, a, br, …).
    static bool isInline(const QString& name);
    static Node* firstChild(const Node* node);
    static Node* next(const Node* node);
    static Node* parent(const Node* node);
    static Node* previous(const Node* node);

    // Puts `node` into a new element `name` in its place.
    static void wrap(Node* node, const char* name);
    // Takes `node` and everything below it out of the tree.
    static void remove(Node* node);
    // Takes `node` out and puts its children in its place.
    static void unwrap(Node* node);
    static void setAttribute(Node* node, const char* name, const QString& value);
    // The whole document as HTML, repaired.
    QString html() const;

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    explicit HtmlTree(_xmlDoc* doc) : m_doc(doc) {}
    std::unique_ptr<_xmlDoc, Free> m_doc;
};
