#include "classicgeo/geoid/CatalogueDocument.h"

#include "core/encoding/codepage_conversion.h"
#include "core/xml/reader.h"

#include <sstream>

namespace Vek::classicgeo
{
struct CatalogueDocument::Node
{
    enum class Kind
    {
        element,
        text,
        comment,
    };
    Kind kind = Kind::element;
    // Element name, or the text of a text or comment node; UTF-8 inside the tree.
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;

    Node* Add(std::unique_ptr<Node> child, std::size_t at)
    {
        child->parent = this;
        return children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child))->get();
    }
};

namespace
{
using Node = std::unique_ptr<CatalogueDocument::Node>;

// Expat knows no Windows code page: the text goes to it as UTF-8, so the declaration must not name one.
std::string WithoutDeclaredEncoding(std::string text)
{
    if (text.rfind("<?xml", 0) != 0)
        return text;
    const auto end = text.find("?>");
    const auto at = text.find("encoding", 0);
    if (end == std::string::npos || at == std::string::npos || at > end)
        return text;
    const auto open = text.find_first_of("\"'", at);
    if (open == std::string::npos || open > end)
        return text;
    const auto close = text.find(text[open], open + 1);
    if (close == std::string::npos || close > end)
        return text;
    text.erase(at, close + 1 - at);
    return text;
}

void Write(const CatalogueDocument::Node& node, std::string& out)
{
    using Kind = CatalogueDocument::Node::Kind;
    switch (node.kind)
    {
    case Kind::text:
        out += EscapeXmlText(node.name);
        return;
    case Kind::comment:
        out += "<!--" + node.name + "-->";
        return;
    case Kind::element:
        break;
    }
    out += '<' + node.name;
    for (const auto& [name, value] : node.attributes)
        out += ' ' + name + "=\"" + EscapeXmlText(value) + '"';
    if (node.children.empty())
    {
        out += "/>";
        return;
    }
    out += '>';
    for (const auto& child : node.children)
        Write(*child, out);
    out += "</" + node.name + '>';
}
} // namespace

std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
    {
        switch (ch)
        {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

CatalogueDocument::CatalogueDocument() : m_document(std::make_unique<Node>()), m_parent(m_document.get()) {}

CatalogueDocument::~CatalogueDocument() = default;

bool CatalogueDocument::SetDoc(const CString& text)
{
    auto document = std::make_unique<Node>();
    try
    {
        std::istringstream input(WithoutDeclaredEncoding(Vek::cp1252_to_utf8(text.str())));
        Vek::xml::reader source(input);
        Node* open = document.get();
        bool rootSeen = false;
        while (source.next())
        {
            switch (source.kind())
            {
            case Vek::xml::reader::node_kind::element:
            {
                auto element = std::make_unique<Node>();
                element->name = source.qualified_name();
                for (int32_t i = 0; i < source.attribute_count(); ++i)
                {
                    source.move_to_attribute(i);
                    element->attributes.emplace_back(source.qualified_name(), source.value());
                }
                source.move_to_element();
                rootSeen = true;
                open = open->Add(std::move(element), open->children.size());
                break;
            }
            case Vek::xml::reader::node_kind::end_element:
                if (open->parent == nullptr)
                    return false;
                open = open->parent;
                break;
            case Vek::xml::reader::node_kind::text:
            case Vek::xml::reader::node_kind::comment:
            {
                auto leaf = std::make_unique<Node>();
                leaf->kind = source.kind() == Vek::xml::reader::node_kind::text ? Node::Kind::text
                                                                                : Node::Kind::comment;
                leaf->name = source.value();
                open->Add(std::move(leaf), open->children.size());
                break;
            }
            default:
                break;
            }
        }
        if (!rootSeen || open != document.get())
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    m_document = std::move(document);
    m_parent = m_document.get();
    m_current = -1;
    return true;
}

CString CatalogueDocument::GetDoc() const
{
    std::string out;
    for (const auto& child : m_document->children)
        Write(*child, out);
    return CString(Vek::utf8_to_cp1252(out).c_str());
}

CatalogueDocument::Node* CatalogueDocument::Current() const
{
    if (m_current < 0 || m_current >= static_cast<int>(m_parent->children.size()))
        return nullptr;
    return m_parent->children[m_current].get();
}

bool CatalogueDocument::FindElem(const char* name)
{
    const std::string wanted = Vek::cp1252_to_utf8(name);
    for (int i = m_current + 1; i < static_cast<int>(m_parent->children.size()); ++i)
    {
        const Node::Kind kind = m_parent->children[i]->kind;
        if (kind == Node::Kind::element && m_parent->children[i]->name == wanted)
        {
            m_current = i;
            return true;
        }
    }
    return false;
}

bool CatalogueDocument::IntoElem()
{
    Node* current = Current();
    if (current == nullptr)
        return false;
    m_parent = current;
    m_current = -1;
    return true;
}

bool CatalogueDocument::OutOfElem()
{
    Node* parent = m_parent->parent;
    if (parent == nullptr)
        return false;
    for (int i = 0; i < static_cast<int>(parent->children.size()); ++i)
        if (parent->children[i].get() == m_parent)
            m_current = i;
    m_parent = parent;
    return true;
}

CString CatalogueDocument::GetAttrib(const char* name) const
{
    const Node* current = Current();
    if (current == nullptr)
        return CString();
    for (const auto& [key, value] : current->attributes)
        if (key == name)
            return CString(Vek::utf8_to_cp1252(value).c_str());
    return CString();
}

CString CatalogueDocument::GetData() const
{
    const Node* current = Current();
    if (current == nullptr)
        return CString();
    std::string text;
    for (const auto& child : current->children)
    {
        if (child->kind == Node::Kind::element)
            return CString();
        if (child->kind == Node::Kind::text)
            text += child->name;
    }
    return CString(Vek::utf8_to_cp1252(text).c_str());
}

bool CatalogueDocument::AddElem(const char* name, const char* text)
{
    if (name == nullptr || *name == '\0')
        return false;
    auto element = std::make_unique<Node>();
    element->name = Vek::cp1252_to_utf8(name);
    if (text != nullptr && *text != '\0')
    {
        auto leaf = std::make_unique<Node>();
        leaf->kind = Node::Kind::text;
        leaf->name = Vek::cp1252_to_utf8(text);
        element->Add(std::move(leaf), 0);
    }
    const std::size_t at =
        m_current < 0 ? m_parent->children.size() : static_cast<std::size_t>(m_current) + 1;
    m_parent->Add(std::move(element), at);
    m_current = static_cast<int>(at);
    return true;
}

bool CatalogueDocument::SetAttrib(const char* name, const char* value)
{
    Node* current = Current();
    if (current == nullptr || current->kind != Node::Kind::element || name == nullptr || *name == '\0')
        return false;
    const std::string key = Vek::cp1252_to_utf8(name);
    const std::string text = Vek::cp1252_to_utf8(value == nullptr ? "" : value);
    for (auto& [existing, existingValue] : current->attributes)
        if (existing == key)
        {
            existingValue = text;
            return true;
        }
    current->attributes.emplace_back(key, text);
    return true;
}
} // namespace Vek::classicgeo
