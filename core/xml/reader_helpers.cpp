// The reader's convenience steps: they build on the public steps and queries only, and turn every
// failure into a plain "not found" for the settings readers.
#include "core/xml/reader.h"

namespace Vek::xml
{

bool reader::skip_to_element(std::string_view element_name)
{
    try
    {
        while (next())
        {
            if (kind() == node_kind::element && name() == element_name)
                return true;
        }
    }
    catch (...)
    {
    }
    return false;
}

bool reader::next_child_element(int32_t level)
{
    try
    {
        while (next())
        {
            if (depth() < level)
                return false;
            if (kind() == node_kind::element)
                return true;
        }
    }
    catch (...)
    {
    }
    return false;
}

std::string reader::read_text()
{
    std::string text;
    int elements = 0;
    try
    {
        do
        {
            switch (kind())
            {
            case node_kind::end_element:
                return text;
            case node_kind::element:
                // The element itself, then its first child element, which ends the text.
                if (++elements == 2)
                    return text;
                break;
            case node_kind::text:
                text += value();
                break;
            default:
                break;
            }
        } while (next());
    }
    catch (...)
    {
    }
    return text;
}

bool reader::element_text(std::string_view element_name, std::string& text)
{
    text.clear();
    if (skip_to_element(element_name))
        text = read_text();
    return !text.empty();
}

bool reader::next_element_with_text(std::string& element_name, std::string& text)
{
    element_name.clear();
    text.clear();
    try
    {
        // When an element has no text of its own, read_text stops on its first child element;
        // that child is looked at next rather than stepped over, or the first leaf of every
        // container would be lost.
        bool on_child = false;
        while (on_child || next())
        {
            on_child = false;
            if (kind() != node_kind::element)
                continue;
            const int32_t level = depth();
            std::string found_name = name();
            std::string found_text = read_text();
            if (!found_text.empty())
            {
                element_name = std::move(found_name);
                text = std::move(found_text);
                return true;
            }
            on_child = kind() == node_kind::element && depth() > level;
        }
    }
    catch (...)
    {
    }
    return false;
}

bool reader::attribute_text(std::string_view attribute_name, std::string& text)
{
    text.clear();
    if (has_attributes())
    {
        try
        {
            text = get_attribute(attribute_name);
        }
        catch (...)
        {
        }
    }
    return !text.empty();
}

} // namespace Vek::xml
