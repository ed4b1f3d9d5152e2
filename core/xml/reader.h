// Pull reader of XML documents over expat: the caller steps from node to node and inspects each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vek::xml
{

// Reads an XML document from a byte stream one node at a time. The parser is suspended after every
// node and resumed by the next step, so memory holds one node (and a run of text while it lasts)
// whatever the size of the input.
// The stream belongs to the caller and must stay open for the reader's whole life.
class reader
{
public:
    enum class node_kind : int32_t
    {
        attribute = 0,
        comment = 2,
        element = 5,
        end_element = 6,
        none = 10,
        processing_instruction = 12,
        text = 14,
        whitespace = 15,
        xml_declaration = 16,
    };

    // Ill-formed or truncated input; line counts from 1, column from 0.
    class parse_error : public std::runtime_error
    {
    public:
        parse_error(int32_t line, int32_t column);
        int32_t line;
        int32_t column;
    };

    class attribute_out_of_range : public std::invalid_argument
    {
    public:
        attribute_out_of_range();
    };

    explicit reader(std::istream& input);
    // Reads the input in blocks of another size than the usual 1024 bytes. Where the blocks cut the
    // document changes no node: adjacent character data is always one node.
    reader(std::istream& input, std::size_t block_size);
    ~reader();
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    // One node on; false once the input is used up. A step may also stand on no node (kind none)
    // when a whole block of input completed none.
    bool next();
    // Steps until a text node; none at the end of the input.
    node_kind skip_to_text();

    node_kind kind() const;
    int32_t depth() const;
    std::string name() const;
    std::string qualified_name() const;
    std::string namespace_uri() const;
    std::string value() const;
    bool has_value() const;
    bool has_attributes() const;
    int32_t attribute_count() const;
    bool at_end() const;

    // The namespace name currently bound to a prefix ("" for the default namespace); empty when
    // the prefix is not bound.
    std::string lookup_namespace(std::string_view prefix) const;

    bool move_to_attribute(int32_t index);
    bool move_to_attribute(std::string_view name);
    bool move_to_first_attribute();
    bool move_to_next_attribute();
    bool move_to_element();
    std::string get_attribute(int32_t index) const;
    std::string get_attribute(std::string_view name) const;

    // Convenience steps for settings readers; they swallow every error and answer false (or, for
    // read_text, what was gathered so far).
    bool skip_to_element(std::string_view name);
    bool next_child_element(int32_t level);
    std::string read_text();
    bool element_text(std::string_view name, std::string& text);
    bool next_element_with_text(std::string& name, std::string& text);
    bool attribute_text(std::string_view name, std::string& text);

private:
    struct node;
    struct state;

    std::istream& input_;
    std::unique_ptr<state> state_;
};

} // namespace Vek::xml
