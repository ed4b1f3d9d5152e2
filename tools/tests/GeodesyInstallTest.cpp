// The programs' geodesy as they install it, through real processes: the driver started by a controller
// on a survey whose chart datum needs a shift model and a geoid model of geo2's catalogues, found in the
// data folder, with the position of a DTM ping checked against PROJ's cct on the same grids, and the log
// line in which the driver names every slot it filled.
#include "testsupport/LoopbackPort.h"
#include "tools/controller/Controller.h"
#include "tools/controller/ObservationTable.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/tests/SurveyHeaderList.h"
#include "database/geodetic/DatumShiftReversal.h"
#include "decoders/tests/DtmEncoder.h"
#include "driverfw/command/SettingsBuffer.h"
#include "obs/records/PosObsRecord.h"
#include "platform/net/UdpSocket.h"
#include "testsupport/Cct.h"
#include "testsupport/Environment.h"
#include "testsupport/TempHive.h"
#include "transform/tests/Geo2ModelFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Vek::tools;

using transform_fixtures::Geo2ModelFolder;
constexpr DWORD kGeodesyAcknowledgeMs = 30000;

int GeodesyChannel()
{
    static int count = 0;
    return static_cast<int>(::getpid() % 100000) * 100 + 90 + count++;
}

// A survey on DHDN in UTM zone 32 whose shift to ETRS89 is the catalogue's NTv2 model, and whose chart
// datum is the catalogue's geoid: the driver's decoder record.
Vek::decoders::test::Bytes SurveyDecoderRecord()
{
    Vek::TestSupport::Header header;
    header.Datum(1, "DHDN", "Bessel 1841", 6377397.155, 299.1528128);
    header.Datum(2, "ETRS89", "GRS 1980", 6378137.0, 298.257222101);
    sDatumShiftParams shift{};
    shift.fromDatum = 2;
    shift.toDatum = 1;
    shift.shiftId = Geo2ModelFolder::shift_model;
    // NTv2: the set-up need not look the method up, the driver's engine finds the grid by the id.
    shift.shiftKind = 12;
    std::memcpy(header.Add(206), &shift, sizeof shift);
    header.Utm(9.0);
    auto setup = std::make_unique<sGeodeticSetup>();
    Vek::decoders::test::Bytes record(3080);
    if (BuildGeodeticSetup(setup.get(), &header, nullptr, 0) == 1)
    {
        setup->chartDatumSelection.geoidModelId = Geo2ModelFolder::geoid_model;
        std::memcpy(record.data(), setup.get(), sizeof(sGeodeticSetup));
    }
    ClearGeodeticDefaults();
    return record;
}

// Every driver log file below the folder, one after the other.
std::string DriverLogs(const fs::path& folder)
{
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with("vek_sensor_driver") &&
            entry.path().extension() == ".log")
        {
            std::ifstream file(entry.path());
            std::ostringstream content;
            content << file.rdbuf();
            text += content.str();
        }
    return text;
}

class DriverGeodesy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Geo2ModelFolder::has_grids())
            GTEST_SKIP() << "BETA2007.gsb and egm96_15.gtx need Debian's proj-data";
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Geo2ModelFolder models;
};

TEST_F(DriverGeodesy, AChartDatumResolvesThroughTheCataloguedShiftAndGeoid)
{
    const int port = Vek::TestSupport::free_loopback_port();
    SettingsDescription description;
    description.output_name = "G" + std::to_string(::getpid() % 100000);
    description.system_id = 4;
    description.system_name = "DTM";
    description.port = port;
    description.observations = {{401, 30, "", ""}, {402, 31, "", ""}, {403, 32, "", ""}};
    auto controller = std::make_unique<Controller>(
        VEK_DRIVER_PROGRAM, std::vector<std::string>{"VALDO_DTM_BINARY", "--log-level", "4"},
        GeodesyChannel());
    ASSERT_TRUE(controller->started());
    ASSERT_TRUE(controller->write_settings(description));
    CIpcBufferClient& settings = *controller->channel().GetSettingsBuffer();
    const auto record = SurveyDecoderRecord();
    ASSERT_TRUE(settings.Lock());
    Vek::driverfw::WriteFirstRecord(settings, Vek::driverfw::kDecoderBlock, record.data(), record.size(), 0);
    settings.Unlock();
    for (const int code : {CMD_INIT, CMD_SETTINGS})
        ASSERT_TRUE(controller->send(code, kGeodesyAcknowledgeMs)) << code;

    // Near Kassel, in the middle of the grid: easting, northing of DHDN / UTM 32 and a chart-datum height.
    Vek::decoders::test::DtmPing ping;
    ping.easting = 534000.0;
    ping.northing = 5684000.0;
    ping.height = -12.5f;
    const auto packet = Vek::decoders::test::EncodeDtmPing(ping);
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open());
    bool updated = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!updated && std::chrono::steady_clock::now() < end)
    {
        sender.send_to(packet.data(), static_cast<uint32_t>(packet.size()), "127.0.0.1",
                       static_cast<uint16_t>(port));
        updated = controller->wait_for_update(200);
    }
    ASSERT_TRUE(updated) << "the driver announced no ping";
    sPosObsRecord position{};
    ASSERT_TRUE(FirstRecord(controller->read_output(), 35, position));

    // PROJ on the same grids: the grid position on DHDN's ellipsoid, and its ellipsoidal height from the
    // chart datum through the geoid, which lies on ETRS89 after the NTv2 shift.
    const std::string utm = "+proj=utm +zone=32 +ellps=bessel";
    const auto dhdn = Vek::TestSupport::RunCct(utm, {{ping.easting, ping.northing, 0.0}}, {.inverse = true});
    const auto height = Vek::TestSupport::RunCct(
        "+proj=pipeline +step +inv " + utm + " +step +proj=hgridshift +grids=" +
            (transform_fixtures::proj_data_folder / "BETA2007.gsb").string() +
            " +step +proj=vgridshift +grids=" +
            (transform_fixtures::proj_data_folder / "egm96_15.gtx").string() + " +multiplier=1",
        {{ping.easting, ping.northing, double(ping.height)}});
    ASSERT_EQ(dhdn.size(), 1u);
    ASSERT_EQ(height.size(), 1u);
    EXPECT_NEAR(position.latitude, dhdn[0][1], 1e-9);
    EXPECT_NEAR(position.longitude, dhdn[0][0], 1e-9);
    EXPECT_NEAR(position.height, height[0][2], 1e-3);

    EXPECT_TRUE(controller->send(CMD_EXIT, kGeodesyAcknowledgeMs));
    int code = -1;
    ASSERT_TRUE(controller->wait_exit(kGeodesyAcknowledgeMs, code));
    EXPECT_EQ(code, 0);
    controller.reset();

    const std::string logs = DriverLogs(hive.folder().path());
    const std::string::size_type line = logs.find("vek_sensor_driver installed: ");
    ASSERT_NE(line, std::string::npos) << logs;
    const std::string installed = logs.substr(line, logs.find('\n', line) - line);
    for (const char* slot : {"geodetic environment", "check of datum shift grid files", "TIN model loader",
                             "survey-line project service", "coordinate-system catalogue", "geodesy library",
                             "shift model catalogue", "geoid model catalogue"})
        EXPECT_NE(installed.find(slot), std::string::npos) << slot << " in: " << installed;
}
} // namespace
