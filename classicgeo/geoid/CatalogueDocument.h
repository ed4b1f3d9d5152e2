// An XML document held as a tree with one reading and writing position, as the geoid model catalogue file
// is navigated: find the next sibling element by name, step into and out of it, read its attributes and
// text, add elements with escaped text.
#pragma once

#include "platform/mfc/CString.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vek::classicgeo
{
class CatalogueDocument
{
public:
    CatalogueDocument();
    ~CatalogueDocument();
    CatalogueDocument(const CatalogueDocument&) = delete;
    CatalogueDocument& operator=(const CatalogueDocument&) = delete;

    // Text in the ANSI code page; false when it does not parse, leaving an empty document.
    bool SetDoc(const CString& text);
    // The document written out in the ANSI code page, texts and attribute values escaped.
    CString GetDoc() const;

    // The next sibling element named exactly so after the current one (from the first child when there
    // is no current one); the position stays when there is none.
    bool FindElem(const char* name);
    // Into the current element: its children become the siblings, none of them current yet.
    bool IntoElem();
    // Back to the parent, which becomes the current element again.
    bool OutOfElem();
    // Empty when absent.
    CString GetAttrib(const char* name) const;
    // The text of the current element; empty when it has child elements.
    CString GetData() const;

    // A new element with that text after the current one; it becomes the current element.
    bool AddElem(const char* name, const char* text = "");
    bool SetAttrib(const char* name, const char* value);

    // A node of the tree; known only to the implementation.
    struct Node;

private:
    std::unique_ptr<Node> m_document;
    Node* m_parent;
    // Index of the current element among the parent's children; -1 before the first.
    int m_current = -1;

    Node* Current() const;
};

// The five characters that are reserved in XML text written as their predefined entity references.
std::string EscapeXmlText(const std::string& text);
} // namespace Vek::classicgeo
