// The reader's nodes over a corpus of documents, compared with traces made by pyexpat
// (data/xml/make_traces.py). Adjacent character data is one node, so the nodes hold whichever Expat
// release splits a run of text and wherever the read blocks cut the document.
#include "core/xml/reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Vek::xml::reader;
using kind = reader::node_kind;

std::string quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"')
        {
            out += '\\';
            out += c;
        }
        else if (c == '\n')
        {
            out += "\\n";
        }
        else if (c == '\r')
        {
            out += "\\r";
        }
        else if (c == '\t')
        {
            out += "\\t";
        }
        else if (byte < 0x20 || byte == 0x7f)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

std::string node_line(reader& r)
{
    const std::string depth = std::to_string(r.depth());
    switch (r.kind())
    {
    case kind::element:
    {
        std::string line =
            "element " + depth + " " + quote(r.name()) + " ns=" + quote(r.namespace_uri()) + " [";
        for (int32_t i = 0; i < r.attribute_count(); ++i)
        {
            r.move_to_attribute(i);
            if (i > 0)
                line += ' ';
            line += quote(r.name()) + "=" + quote(r.value());
        }
        r.move_to_element();
        return line + "]";
    }
    case kind::end_element:
        return "end_element " + depth + " " + quote(r.name()) + " ns=" + quote(r.namespace_uri());
    case kind::text:
        return "text " + depth + " " + quote(r.value());
    case kind::whitespace:
        return "whitespace " + depth + " " + quote(r.value());
    case kind::comment:
        return "comment " + depth + " " + quote(r.value());
    case kind::processing_instruction:
        return "processing_instruction " + depth + " " + quote(r.name()) + " " + quote(r.value());
    case kind::xml_declaration:
        return "xml_declaration " + depth + " " + quote(r.value());
    default:
        return "unexpected kind " + std::to_string(static_cast<int>(r.kind()));
    }
}

std::vector<std::string> reader_trace(const std::filesystem::path& document, std::size_t block_size)
{
    std::ifstream input(document, std::ios::binary);
    reader r(input, block_size);
    std::vector<std::string> lines;
    try
    {
        while (r.next())
        {
            if (r.kind() != kind::none)
                lines.push_back(node_line(r));
        }
    }
    catch (const reader::parse_error& error)
    {
        lines.push_back("parse_error line " + std::to_string(error.line) + " column " +
                        std::to_string(error.column));
    }
    return lines;
}

std::vector<std::string> reference_trace(const std::filesystem::path& trace)
{
    std::ifstream input(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);)
    {
        if (!line.starts_with('#'))
            lines.push_back(line);
    }
    return lines;
}

TEST(XmlReaderTrace, NodesEqualPyexpatOverTheCorpus)
{
    const std::filesystem::path folder = std::filesystem::path(VEK_TEST_DATA_DIR) / "xml";
    int documents = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".xml")
            continue;
        ++documents;
        SCOPED_TRACE(entry.path().filename().string());
        auto trace_path = entry.path();
        trace_path.replace_extension(".trace");
        ASSERT_TRUE(std::filesystem::exists(trace_path)) << "run make_traces.py";
        const auto expected = reference_trace(trace_path);
        for (const std::size_t block_size : {1, 7, 1024, 65536})
        {
            SCOPED_TRACE("blocks of " + std::to_string(block_size) + " bytes");
            const auto actual = reader_trace(entry.path(), block_size);
            for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
                ASSERT_EQ(actual[i], expected[i]) << "node " << i;
            EXPECT_EQ(actual.size(), expected.size());
        }
    }
    EXPECT_GE(documents, 20);
}

} // namespace
