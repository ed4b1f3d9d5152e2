/*
 * Pulls XML nodes one at a time out of expat, which pushes them through callbacks. next() feeds a
 * block of the stream to the parser; a handler that completes a node copies it into the shared
 * state and suspends the parser, and a later next() resumes it or reads another block. Character
 * data does not suspend: it gathers until another node or a parse error ends it, so one callback
 * can yield two nodes, the second of which waits. The accessors read the current node, and the
 * attribute moves only change its kind and a cursor, so next() must come first.
 */
#include "core/xml/reader.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace Vek::xml
{

namespace
{

constexpr char namespace_separator = '|';

bool is_xml_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int32_t clamp_position(XML_Size position)
{
    return static_cast<int32_t>(std::min<XML_Size>(position, std::numeric_limits<int32_t>::max()));
}

std::string text_or_empty(const XML_Char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

reader::parse_error::parse_error(int32_t line_number, int32_t column_number)
    : std::runtime_error("xml parse error"), line(line_number), column(column_number)
{
}

reader::attribute_out_of_range::attribute_out_of_range()
    : std::invalid_argument("xml::reader::get_attribute: index out of range")
{
}

// Everything the expat handlers fill in; one node at a time.
struct reader::node
{
    node_kind kind = node_kind::none;
    std::string name;
    std::string namespace_part;
    // The attributes of an element start, copied out of the parser because expat reuses the memory
    // behind its attribute array as soon as the start handler returns.
    std::vector<std::pair<std::string, std::string>> attributes;
    // Set for every element start, even one without attributes, and cleared for other nodes.
    bool has_attribute_list = false;
    std::string value;
    int32_t depth = 0;

    void clear_attributes();
    void split_name(const XML_Char* raw);
};

// Everything the expat handlers fill in. Character data is gathered until the next node of another
// kind, so that a run of text is one node wherever expat or the read blocks cut it; that node then
// goes first and the one that ended the run waits in queued for the next step.
struct reader::state
{
    explicit state(std::size_t block_size);
    ~state();
    state(const state&) = delete;
    state& operator=(const state&) = delete;

    // Owned here, with this object's address as its user data: a copy of the state would free it
    // twice and leave the handlers filling the original.
    XML_Parser parser;
    std::vector<char> block;
    node current;
    std::optional<node> queued;
    std::size_t cursor = 0; // at current.attributes.size(): no current attribute
    std::string text_run;
    int32_t text_depth = 0;
    std::string text_namespace;
    int32_t depth = 0; // open elements as far as the parser has reported them
    std::string declaration_version;
    std::string declaration_encoding;
    // Set by a start tag until the next parsing step. An end tag arriving meanwhile belongs to the
    // same, empty element.
    bool start_pending = false;
    bool end_seen = false;
    // An error met behind gathered text, thrown by the step that follows the text node.
    std::optional<parse_error> held_failure;
    // Prefix to the namespace names declared for it, innermost last.
    std::map<std::string, std::vector<std::string>, std::less<>> namespaces;

    bool suspended() const;
    void suspend();
    void begin_step();
    bool flush_text();
    node& begin_node();
    bool hold_failure();
    [[noreturn]] void fail() const;
    const std::pair<std::string, std::string>* current_attribute() const;
    const std::pair<std::string, std::string>* attribute_at(int32_t index) const;
    const std::pair<std::string, std::string>* find_attribute(std::string_view attribute_name) const;
    bool select_attribute(const std::pair<std::string, std::string>* found);
    std::string declaration_text() const;

    static void XMLCALL on_element_start(void* data, const XML_Char* raw_name, const XML_Char** atts);
    static void XMLCALL on_element_end(void* data, const XML_Char* raw_name);
    static void XMLCALL on_character_data(void* data, const XML_Char* text, int length);
    static void XMLCALL on_comment(void* data, const XML_Char* text);
    static void XMLCALL on_processing_instruction(void* data, const XML_Char* target, const XML_Char* text);
    static void XMLCALL on_xml_declaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                           int standalone);
    static void XMLCALL on_namespace_start(void* data, const XML_Char* prefix, const XML_Char* uri);
    static void XMLCALL on_namespace_end(void* data, const XML_Char* prefix);
};

// The prefixes xml and xmlns are bound without a declaration in the document, so they are entered
// here for lookup_namespace.
reader::state::state(std::size_t block_size)
    : parser(XML_ParserCreateNS(nullptr, namespace_separator)),
      block(block_size), namespaces{{"xml", {"http://www.w3.org/XML/1998/namespace"}},
                                    {"xmlns", {"http://www.w3.org/2000/xmlns"}}}
{
    if (parser == nullptr)
        throw std::bad_alloc();
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, on_element_start, on_element_end);
    XML_SetCharacterDataHandler(parser, on_character_data);
    XML_SetCommentHandler(parser, on_comment);
    XML_SetProcessingInstructionHandler(parser, on_processing_instruction);
    XML_SetStartNamespaceDeclHandler(parser, on_namespace_start);
    XML_SetEndNamespaceDeclHandler(parser, on_namespace_end);
    XML_SetXmlDeclHandler(parser, on_xml_declaration);
}

reader::state::~state()
{
    XML_ParserFree(parser);
}

bool reader::state::suspended() const
{
    XML_ParsingStatus status;
    XML_GetParsingStatus(parser, &status);
    return status.parsing == XML_SUSPENDED;
}

void reader::state::suspend()
{
    // Asking an already suspended parser again would only leave an error code behind.
    if (!suspended())
        XML_StopParser(parser, XML_TRUE);
}

// Clearing the kind lets next() see whether a handler delivered a node. The namespace part stays,
// because on_character_data takes it over for a run of text.
void reader::state::begin_step()
{
    current.kind = node_kind::none;
    current.clear_attributes();
    cursor = 0;
}

// Makes the run of text gathered so far the current node; false when there is none.
bool reader::state::flush_text()
{
    if (text_run.empty())
        return false;
    // Judged over the whole run, so a line break followed by a word is text as a whole, while
    // indentation alone is whitespace.
    current.kind =
        std::all_of(text_run.begin(), text_run.end(), is_xml_space) ? node_kind::whitespace : node_kind::text;
    current.name.clear();
    current.namespace_part = text_namespace;
    current.clear_attributes();
    current.value = std::move(text_run);
    current.depth = text_depth;
    // A moved-from string need not be empty, and an empty text_run is the sign that no run is
    // open.
    text_run.clear();
    cursor = 0;
    return true;
}

// The node a handler fills in: the current one, or, when it ends a run of text, the queued one
// behind the text node.
reader::node& reader::state::begin_node()
{
    if (!flush_text())
        return current;
    // The copy brings along the namespace part, which the comment and processing instruction
    // handlers leave as it is.
    queued = current;
    return *queued;
}

// A run of text still open when the parser fails was read before the failure: it comes first, and
// the error with the next step.
bool reader::state::hold_failure()
{
    if (!flush_text())
        return false;
    // The position is taken now, while the parser still stands at the error.
    held_failure = parse_error(clamp_position(XML_GetCurrentLineNumber(parser)),
                               clamp_position(XML_GetCurrentColumnNumber(parser)));
    return true;
}

void reader::node::clear_attributes()
{
    attributes.clear();
    has_attribute_list = false;
}

void reader::node::split_name(const XML_Char* raw)
{
    const std::string_view full(raw);
    // Expat joins namespace name and local name with the separator: urn:a|b splits into urn:a and
    // b, and a plain b has an empty namespace part. Attribute names are not split and keep the
    // joined form.
    const auto separator = full.find(namespace_separator);
    if (separator == std::string_view::npos)
    {
        namespace_part.clear();
        name.assign(full);
    }
    else
    {
        namespace_part.assign(full.substr(0, separator));
        name.assign(full.substr(separator + 1));
    }
}

void reader::state::fail() const
{
    throw parse_error(clamp_position(XML_GetCurrentLineNumber(parser)),
                      clamp_position(XML_GetCurrentColumnNumber(parser)));
}

const std::pair<std::string, std::string>* reader::state::current_attribute() const
{
    // Null when the cursor stands past the last attribute. The pointer is good only until the node
    // changes.
    return cursor < current.attributes.size() ? &current.attributes[cursor] : nullptr;
}

const std::pair<std::string, std::string>* reader::state::attribute_at(int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < current.attributes.size()
               ? &current.attributes[static_cast<std::size_t>(index)]
               : nullptr;
}

const std::pair<std::string, std::string>*
reader::state::find_attribute(std::string_view attribute_name) const
{
    const auto& attributes = current.attributes;
    const auto found = std::find_if(attributes.begin(), attributes.end(),
                                    [&](const auto& pair) { return pair.first == attribute_name; });
    return found != attributes.end() ? &*found : nullptr;
}

// Puts the cursor on an attribute found, or on none.
bool reader::state::select_attribute(const std::pair<std::string, std::string>* found)
{
    // Only the cursor moves on a miss; the kind stays. Coming from an attribute, name() and
    // value() then return empty strings until another move or step.
    if (found == nullptr)
    {
        cursor = current.attributes.size();
        return false;
    }
    cursor = static_cast<std::size_t>(found - current.attributes.data());
    current.kind = node_kind::attribute;
    return true;
}

std::string reader::state::declaration_text() const
{
    std::string text;
    if (!declaration_version.empty())
        text = "version=\"" + declaration_version + "\"";
    if (!declaration_encoding.empty())
    {
        if (!text.empty())
            text += ' ';
        text += "encoding=\"" + declaration_encoding + "\"";
    }
    return text;
}

void XMLCALL reader::state::on_element_start(void* data, const XML_Char* raw_name, const XML_Char** atts)
{
    auto& s = *static_cast<state*>(data);
    // Must come first: with a run of text open it turns current into the text node and returns the
    // queued one to fill.
    node& n = s.begin_node();
    n.split_name(raw_name);
    std::size_t count = 0;
    while (atts[2 * count] != nullptr)
        ++count;
    n.attributes.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        n.attributes[i].first.assign(atts[2 * i]);
        n.attributes[i].second.assign(atts[2 * i + 1]);
    }
    n.has_attribute_list = true;
    n.kind = node_kind::element;
    n.value.clear();
    n.depth = ++s.depth;
    // Expat still reports the end of an empty element after this stop, so the flags below tell
    // on_element_end that the start has not been consumed.
    s.suspend();
    s.start_pending = true;
    s.end_seen = false;
}

void XMLCALL reader::state::on_element_end(void* data, const XML_Char* raw_name)
{
    auto& s = *static_cast<state*>(data);
    s.end_seen = true;
    // Lowered before the node is filled in, so an end tag has the depth outside its element: 0 for
    // the root, whose start had 1.
    --s.depth;
    // With the start still pending this is an empty element: filling a node now would overwrite
    // its start, so only end_seen is noted and next() makes the end node later.
    if (!s.start_pending)
    {
        node& n = s.begin_node();
        n.split_name(raw_name);
        n.depth = s.depth;
        n.kind = node_kind::end_element;
        n.clear_attributes();
        n.value.clear();
    }
    s.suspend();
}

void XMLCALL reader::state::on_character_data(void* data, const XML_Char* text, int length)
{
    auto& s = *static_cast<state*>(data);
    // Depth and namespace are fixed by the first piece of the run. Later pieces, be they from a
    // CDATA section or another block, are only appended, and the parser runs on.
    if (s.text_run.empty())
    {
        s.text_depth = s.depth;
        s.text_namespace = s.queued ? s.queued->namespace_part : s.current.namespace_part;
    }
    s.text_run.append(text, static_cast<std::size_t>(length));
}

void XMLCALL reader::state::on_comment(void* data, const XML_Char* text)
{
    auto& s = *static_cast<state*>(data);
    node& n = s.begin_node();
    n.kind = node_kind::comment;
    n.clear_attributes();
    n.name.clear();
    n.value = text_or_empty(text);
    n.depth = s.depth;
    s.suspend();
}

void XMLCALL reader::state::on_processing_instruction(void* data, const XML_Char* target,
                                                      const XML_Char* text)
{
    auto& s = *static_cast<state*>(data);
    node& n = s.begin_node();
    n.kind = node_kind::processing_instruction;
    n.name = text_or_empty(target);
    n.value = text_or_empty(text);
    n.clear_attributes();
    n.depth = s.depth;
    s.suspend();
}

void XMLCALL reader::state::on_xml_declaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                               int /*standalone*/)
{
    auto& s = *static_cast<state*>(data);
    node& n = s.begin_node();
    n.kind = node_kind::xml_declaration;
    n.clear_attributes();
    n.depth = s.depth;
    // Kept apart from the node; value() joins them through declaration_text. encoding is null when
    // the declaration names none.
    if (version != nullptr)
        s.declaration_version = version;
    if (encoding != nullptr)
        s.declaration_encoding = encoding;
    s.suspend();
}

void XMLCALL reader::state::on_namespace_start(void* data, const XML_Char* prefix, const XML_Char* uri)
{
    auto& s = *static_cast<state*>(data);
    // Nested declarations of a prefix stack up, so the inner one hides the outer until it ends. A
    // null prefix, meaning the default namespace, is kept under the empty string.
    s.namespaces[text_or_empty(prefix)].push_back(text_or_empty(uri));
}

void XMLCALL reader::state::on_namespace_end(void* data, const XML_Char* prefix)
{
    auto& s = *static_cast<state*>(data);
    const auto found = s.namespaces.find(text_or_empty(prefix));
    if (found == s.namespaces.end())
        return;
    found->second.pop_back();
    // An entry never stays with an empty list, which lets lookup_namespace call back() unchecked.
    if (found->second.empty())
        s.namespaces.erase(found);
}

reader::reader(std::istream& input) : reader(input, 1024) {}

reader::reader(std::istream& input, std::size_t block_size)
    : input_(input), state_(std::make_unique<state>(std::max<std::size_t>(block_size, 1)))
{
}

// Defined here because state is complete only in this file, and deleting it needs the full type.
reader::~reader() = default;

// What is already held back (an error, a queued node, the end of an empty element) goes out before
// the parser moves again, or it would be overwritten or arrive out of sequence. True does not
// promise a node: kind() is none after a block that completed nothing.
bool reader::next()
{
    state& s = *state_;
    if (s.held_failure)
    {
        const parse_error failure = *s.held_failure;
        s.held_failure.reset();
        throw failure;
    }
    if (s.queued)
    {
        s.current = std::move(*s.queued);
        s.queued.reset();
        s.cursor = 0;
        return true;
    }
    if (s.start_pending && s.end_seen)
    {
        // An empty element: expat reported its end together with its start.
        s.start_pending = false;
        // Name and namespace stay from the start tag, and the depth drops by one as for other end
        // tags: an empty child of the root starts at 2 and ends at 1.
        s.current.kind = node_kind::end_element;
        --s.current.depth;
        s.current.clear_attributes();
        s.current.value.clear();
        s.cursor = 0;
        return true;
    }
    s.start_pending = false;
    s.end_seen = false;

    XML_ParsingStatus status;
    XML_GetParsingStatus(s.parser, &status);
    if (status.parsing == XML_SUSPENDED)
    {
        s.begin_step();
        if (XML_ResumeParser(s.parser) == XML_STATUS_ERROR && !s.hold_failure())
            s.fail();
        // None means the rest of the block completed no node; the next block is then read in this
        // same call.
        if (s.current.kind != node_kind::none)
            return true;
    }
    else if (status.parsing != XML_INITIALIZED && status.parsing != XML_PARSING)
    {
        return false;
    }

    if (input_.eof())
        return false;
    input_.read(s.block.data(), static_cast<std::streamsize>(s.block.size()));
    const auto count = static_cast<int>(input_.gcount());
    s.begin_step();
    // A short read marks the final block. Input of exactly 2048 bytes with blocks of 1024 takes a
    // third read of 0 bytes, which tells the parser that the document is over.
    if (XML_Parse(s.parser, s.block.data(), count, count < static_cast<int>(s.block.size())) ==
            XML_STATUS_ERROR &&
        !s.hold_failure())
        s.fail();
    return true;
}

reader::node_kind reader::skip_to_text()
{
    // Stays put when already on text, so next() must be called first to reach a following one.
    // Whitespace nodes are passed over.
    if (kind() == node_kind::text)
        return node_kind::text;
    while (next())
    {
        if (kind() == node_kind::text)
            return node_kind::text;
    }
    return node_kind::none;
}

reader::node_kind reader::kind() const
{
    return state_->current.kind;
}

int32_t reader::depth() const
{
    return state_->current.depth;
}

std::string reader::name() const
{
    switch (state_->current.kind)
    {
    case node_kind::attribute:
    {
        const auto* current = state_->current_attribute();
        return current != nullptr ? current->first : std::string();
    }
    case node_kind::element:
    case node_kind::end_element:
    case node_kind::processing_instruction:
        return state_->current.name;
    case node_kind::xml_declaration:
        return "xml";
    default:
        return {};
    }
}

std::string reader::qualified_name() const
{
    const bool tag =
        state_->current.kind == node_kind::element || state_->current.kind == node_kind::end_element;
    // Tags are joined with a colon, attributes keep expat's separator: urn:a|b reads urn:a:b for a
    // tag and urn:a|b for an attribute.
    if (tag && !state_->current.namespace_part.empty())
        return state_->current.namespace_part + ':' + state_->current.name;
    return name();
}

std::string reader::namespace_uri() const
{
    // On an attribute this is still the namespace of its element.
    return state_->current.namespace_part;
}

std::string reader::value() const
{
    switch (state_->current.kind)
    {
    case node_kind::attribute:
    {
        const auto* current = state_->current_attribute();
        return current != nullptr ? current->second : std::string();
    }
    case node_kind::comment:
    case node_kind::processing_instruction:
    case node_kind::text:
    case node_kind::whitespace:
        return state_->current.value;
    case node_kind::xml_declaration:
        return state_->declaration_text();
    default:
        return {};
    }
}

bool reader::has_value() const
{
    switch (state_->current.kind)
    {
    case node_kind::attribute:
    {
        const auto* current = state_->current_attribute();
        return current != nullptr && !current->second.empty();
    }
    case node_kind::comment:
    case node_kind::processing_instruction:
    case node_kind::text:
        return !state_->current.value.empty();
    default:
        return false;
    }
}

bool reader::has_attributes() const
{
    return state_->current.has_attribute_list;
}

int32_t reader::attribute_count() const
{
    return static_cast<int32_t>(state_->current.attributes.size());
}

bool reader::at_end() const
{
    // Tells about the stream, not the nodes: a short document is read whole by the first step,
    // while most of its nodes may still be to come.
    return input_.eof();
}

std::string reader::lookup_namespace(std::string_view prefix) const
{
    const auto found = state_->namespaces.find(prefix);
    return found != state_->namespaces.end() ? found->second.back() : std::string();
}

bool reader::move_to_attribute(int32_t index)
{
    return state_->select_attribute(state_->attribute_at(index));
}

bool reader::move_to_attribute(std::string_view attribute_name)
{
    return state_->select_attribute(state_->find_attribute(attribute_name));
}

bool reader::move_to_first_attribute()
{
    state& s = *state_;
    if (s.current.kind != node_kind::element)
        return false;
    s.cursor = 0;
    if (s.current.attributes.empty())
        return false;
    s.current.kind = node_kind::attribute;
    return true;
}

bool reader::move_to_next_attribute()
{
    state& s = *state_;
    if (s.current.kind != node_kind::attribute)
        return false;
    // With two attributes the cursor goes from 0 to 1 and returns true, then to 2 and returns
    // false. It stops there, and the kind stays attribute until move_to_element or another step.
    if (s.cursor < s.current.attributes.size())
        ++s.cursor;
    return s.cursor < s.current.attributes.size();
}

bool reader::move_to_element()
{
    if (state_->current.kind != node_kind::attribute)
        return false;
    state_->current.kind = node_kind::element;
    return true;
}

std::string reader::get_attribute(int32_t index) const
{
    const auto* found = state_->attribute_at(index);
    if (found == nullptr)
        throw attribute_out_of_range();
    return found->second;
}

std::string reader::get_attribute(std::string_view attribute_name) const
{
    const auto* found = state_->find_attribute(attribute_name);
    // A missing name throws the same exception as a bad index; no empty string stands for it.
    if (found == nullptr)
        throw attribute_out_of_range();
    return found->second;
}

} // namespace Vek::xml
