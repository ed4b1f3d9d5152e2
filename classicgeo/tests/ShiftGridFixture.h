// The small grids of data/make_shift_grids.py, made once for the test suite and copied for each test into
// the data folders of a temporary geodetic environment (NADCON pairs under "NadCon", the others under
// "Shift").
#pragma once

#include "classicgeo/tests/ShiftCatalogueFixture.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <filesystem>

class ShiftGridFixture : public Catalogue
{
protected:
    static void SetUpTestSuite()
    {
        m_made = new Vek::TestSupport::TempFolder;
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/classicgeo/tests/data/make_shift_grids.py",
                                     {m_made->path().string()});
    }
    static void TearDownTestSuite()
    {
        delete m_made;
        m_made = nullptr;
    }

    void SetUp() override
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_made->path()))
        {
            const std::string extension = entry.path().extension().string();
            const std::string sub = extension == ".las" || extension == ".los" ? "NadCon" : "Shift";
            const std::filesystem::path folder = std::filesystem::path(DataFolder(25)) / sub;
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        }
    }

    // The path of a file the script made.
    std::string Made(const std::string& name) const { return m_made->Path(name); }

private:
    static inline Vek::TestSupport::TempFolder* m_made = nullptr;
};
