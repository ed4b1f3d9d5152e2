// docs/observation-types.md, which a description file's writer reads, lists the observation type codes as
// the definition catalogue names them, with the unit of their values.
#include "core/survey/SurveyUnits.h"
#include "database/DefinitionTypeCatalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <string>

namespace
{
// The catalogue's named codes run below this.
constexpr int kObservationCodeEnd = 256;

std::string ObservationTypeRows()
{
    std::string rows;
    for (int code = 1; code < kObservationCodeEnd; ++code)
    {
        const CString name = GetObsTypeName(code, 0, 0);
        if (name == "Undefined")
            continue;
        const int unit = GetDefaultObsUnitType(code);
        rows += "| " + std::to_string(code) + " | " + name.str() + " | " +
                (unit < 0 ? std::string("none") : GetUnitTypeName(unit).str()) + " |\n";
    }
    return rows;
}

TEST(ObservationTypesDocument, ListsEveryNamedCodeWithItsUnit)
{
    std::ifstream document(std::string(VEK_SOURCE_DIR) + "/docs/observation-types.md");
    ASSERT_TRUE(document) << "docs/observation-types.md";
    std::string rows;
    for (std::string line; std::getline(document, line);)
        if (line.size() > 2 && line.starts_with("| ") && std::isdigit(static_cast<unsigned char>(line[2])))
            rows += line + '\n';
    EXPECT_EQ(rows, ObservationTypeRows()) << "the table the document should hold:\n"
                                           << ObservationTypeRows();
}

// The document is installed beside the programs, where no source file or script of the tree is.
TEST(ObservationTypesDocument, CitesNoFileOfTheSourceTree)
{
    std::ifstream document(std::string(VEK_SOURCE_DIR) + "/docs/observation-types.md");
    ASSERT_TRUE(document) << "docs/observation-types.md";
    const std::regex source(R"(\w\.(cpp|h|py)\b|scripts/|tests/)");
    int number = 0;
    for (std::string line; std::getline(document, line);)
    {
        ++number;
        EXPECT_FALSE(std::regex_search(line, source)) << "line " << number << ": " << line;
    }
}
} // namespace
