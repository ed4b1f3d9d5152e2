// The transform manager: its definition cache (metadata, unidentified and superseded texts), the
// transformer cache with failed pairs, reverse, base-geographic, UTM and default transformers, the
// maintenance operations, Clear, and the lifetime of definitions that transformers and handles still use.
#include "transform/TransformManager.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "transform/tests/TransformFixtures.h"
#include "transform/tests/TransformTestCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::TestCatalogue;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;
using Vek::geo2::TransformManager;

// A system the dataset cannot identify: its own ellipsoid.
std::string OwnSystem(const std::string& name, double semiMajor)
{
    // std::to_string writes six decimals, so 6378300 appears as 6378300.000000, and two calls with
    // equal arguments give the same text. The datum and the spheroid keep the name "Own" in each
    // system; only the system name and the semi-major axis vary.
    return R"(GEOGCS[")" + name + R"(",DATUM["Own",SPHEROID["Own",)" + std::to_string(semiMajor) +
           R"(,297],TOWGS84[10,20,30,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
}

// ED50 with another shift to WGS 84: the same code, another definition.
std::string Ed50ShiftedBy(int dx)
{
    // A copy is edited, because other tests rely on the shared ED50 text staying as it is.
    std::string text = ed50_towgs84;
    // The count 3 is the length of "-87", and only its first occurrence changes: with dx = -90 the
    // shift starts with -90 instead. If the ED50 text ever lost its "-87", find would give npos
    // and replace would throw std::out_of_range.
    text.replace(text.find("-87"), 3, std::to_string(dx));
    return text;
}

// The dataset is shared by the whole suite, while each test gets a fresh catalogue and manager.
// Caches therefore start empty, and the catalogue's own codes start again at 40000, which several
// tests count on.
class TransformManagerTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before it constructs the first fixture object, so db is already set
    // when the member initialisers of catalogue and manager read it.
    static void SetUpTestSuite() { db = new Vek::geo2::EpsgDatabase(Vek::geo2::fixtures::ProjDataset()); }
    static void TearDownTestSuite()
    {
        // By now the managers and catalogues of the single tests, which were given this pointer,
        // have been destroyed.
        delete db;
        db = nullptr;
    }
    CrsHandle Handle(const std::string& text)
    {
        // The text goes through the manager, so its definition is also in the manager's cache
        // afterwards. Tests use this to make a code known before they ask for a transformer by
        // code.
        CrsHandle handle;
        manager.GetCrs(text, handle);
        return handle;
    }
    static Vek::geo2::EpsgDatabase* db;
    // Declared before the manager on purpose: members are initialised in this order and destroyed
    // in reverse, so the catalogue exists for as long as the manager that points to it.
    TestCatalogue catalogue{db};
    TransformManager manager{db, nullptr, &catalogue};
};
Vek::geo2::EpsgDatabase* TransformManagerTest::db = nullptr;

TEST_F(TransformManagerTest, TextsThatDifferOnlyInMetadataShareOneDefinition)
{
    std::string withMetadata = wgs84_utm(31);
    // The METADATA object follows the closing bracket of the system, so it stands beside the
    // system and not inside it.
    withMetadata += R"(,METADATA["note","surveyed 2024"])";
    const auto plain = manager.ObtainCrs(wgs84_utm(31));
    ASSERT_NE(plain, nullptr);
    // Shared pointers are compared, so this asks for the very same object and not merely for an
    // equal definition.
    EXPECT_EQ(manager.ObtainCrs(withMetadata), plain);
    EXPECT_EQ(manager.GetCrsCode(wgs84_utm(31)), 32631);
    EXPECT_EQ(manager.FindCrs(32631), plain);
    // FindCrs only looks into the cache. The catalogue could supply 32632 from the dataset, but
    // nobody has asked for that system yet.
    EXPECT_EQ(manager.FindCrs(32632), nullptr);
}

TEST_F(TransformManagerTest, AnUnidentifiedTextTakesTheCataloguesCodeOrAnEqualCachedDefinition)
{
    const auto own = manager.ObtainCrs(OwnSystem("Mine", 6378300));
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->IsValid()) << own->Error();
    // 40000 is the first number the test catalogue hands out for a text it has no code for.
    EXPECT_EQ(own->Code(), 40000);
    // Names do not count when the text identifies nothing.
    EXPECT_EQ(manager.ObtainCrs(OwnSystem("Renamed", 6378300)), own);
    // The name is the same as that of the first system, but the semi-major axis differs by 200
    // metres, so the two definitions are not equal and may not share an object.
    const auto other = manager.ObtainCrs(OwnSystem("Mine", 6378100));
    EXPECT_NE(other, own);
    // The "Renamed" text must not have used up a code: had the catalogue been asked for it, it
    // would have received 40001 and this system 40002.
    EXPECT_EQ(other->Code(), 40001);
    // Two cached definitions of one name: the higher code wins.
    EXPECT_EQ(manager.FindCrsCodeByName("Mine"), 40001);
}

TEST_F(TransformManagerTest, NamesNotCachedAreLookedUpInTheCatalogue)
{
    // No definition has been cached at this point, so the name can only be resolved through the
    // catalogue's entries.
    catalogue.Add("Zone 32", 32632, wgs84_utm(32));
    EXPECT_EQ(manager.FindCrsCodeByName("Zone 32"), 32632);
    // An unknown name is reported as code 0 and not by an exception.
    EXPECT_EQ(manager.FindCrsCodeByName("Nowhere"), 0);
    catalogue.Add("Geographic", 4326, wgs84_geographic);
    WktTransformer* byNames = manager.GetTransformerByNames("Zone 32", "Geographic");
    ASSERT_NE(byNames, nullptr);
    // The names are only a way to the codes. The pair is cached under the key made from 32632 and
    // 4326, in that order, like one requested by code.
    EXPECT_EQ(byNames, manager.FindTransformer(TransformManager::MakeTransformerKey(32632, 4326)));
    // One unresolved name is enough to get null, although the other one is known.
    EXPECT_EQ(manager.GetTransformerByNames("Zone 32", "Nowhere"), nullptr);
}

TEST_F(TransformManagerTest, ATextWhoseCodeIsTakenIsFiledUnderTheCataloguesCode)
{
    const auto first = manager.ObtainCrs(ed50_towgs84);
    ASSERT_EQ(first->Code(), 4230);
    // The datum and its code stay those of ED50; only the first shift value changes, from -87 to
    // -90. That makes two different definitions compete for 4230.
    const std::string shifted = Ed50ShiftedBy(-90);
    const auto second = manager.ObtainCrs(shifted);
    ASSERT_NE(second, first);
    // The catalogue remembers the code it gave a text, so asking again returns that number. If the
    // manager had not filed the text under it, this call would hand out a new one and the
    // comparison would fail.
    EXPECT_EQ(second->Code(), catalogue.CodeForWkt(shifted));
    // The main code belongs to the catalogue, but the identified EPSG code is kept as the second
    // code.
    EXPECT_EQ(second->SecondCode(), 4230);
    // The definition that came first keeps its place under 4230.
    EXPECT_EQ(manager.FindCrs(4230), first);
}

// A superseded definition leaves the cache, but the transformer built on it keeps it: re-initialising the
// transformer reads it again and must not touch freed memory.
TEST_F(TransformManagerTest, ASupersededDefinitionLivesOnWhileATransformerUsesIt)
{
    ASSERT_EQ(manager.GetCrsCode(ed50_towgs84), 4230);
    WktTransformer* transformer = manager.GetTransformer(4230, 4326);
    ASSERT_NE(transformer, nullptr);
    // A raw pointer, taken before the replacement, does not extend the definition's life. Only the
    // transformer's own hold on it can do that.
    const WktCrs* superseded = transformer->Source()->SourceDefinition();
    const std::string shifted = Ed50ShiftedBy(-90);
    // Without this line the shifted text would get a catalogue code of its own and both
    // definitions would stay cached. Filing it under 4230 makes the manager replace the cached
    // one.
    catalogue.FileText(shifted, 4230);
    const auto replacement = manager.ObtainCrs(shifted);
    ASSERT_EQ(manager.FindCrs(4230), replacement);
    ASSERT_NE(replacement.get(), superseded);

    // The transformers that involve 4230 are initialised again in place: the cache still holds the
    // same pointer under the same key, so callers may keep theirs.
    manager.Invalidate(4230);
    ASSERT_EQ(manager.FindTransformer(TransformManager::MakeTransformerKey(4230, 4326)), transformer);
    ASSERT_TRUE(transformer->IsValid());
    // The re-initialised transformer stays with the definition it was built on and does not switch
    // to the replacement now cached under 4230.
    EXPECT_EQ(transformer->Source()->SourceDefinition(), superseded);
    EXPECT_EQ(transformer->Source()->Name(), "ED50");
    // Converting a point makes the transformer work with its rebuilt state, beyond merely
    // reporting itself valid.
    double x = 3.0;
    double y = 52.0;
    transformer->TransformPoint(x, y);
    EXPECT_EQ(transformer->Status(), WktTransformer::kOk);
}

TEST_F(TransformManagerTest, TransformersAreCachedPerOrderedPair)
{
    const CrsHandle utm = Handle(wgs84_utm(31));
    const CrsHandle geographic = Handle(wgs84_geographic);
    WktTransformer* forward = manager.GetTransformer(&utm, &geographic);
    ASSERT_NE(forward, nullptr);
    // Handles and plain codes lead to the same cache entry, because the key is made from the two
    // codes.
    EXPECT_EQ(manager.GetTransformer(32631, 4326), forward);
    WktTransformer* reverse = manager.GetReverseTransformer(forward);
    ASSERT_NE(reverse, nullptr);
    EXPECT_NE(reverse, forward);
    // The reverse direction is an entry of its own, under the key with the codes swapped.
    EXPECT_EQ(reverse, manager.FindTransformer(TransformManager::MakeTransformerKey(4326, 32631)));
    EXPECT_EQ(manager.GetReverseTransformer(nullptr), nullptr);

    // An easting of 500000 is the false easting of UTM, so the point lies on the central meridian
    // of zone 31: 31 * 6 - 183 = 3 degrees east. The northing of 5761038.2 metres belongs to 52
    // degrees north. TransformPoint overwrites both values.
    double x = 500000.0;
    double y = 5761038.2;
    forward->TransformPoint(x, y);
    EXPECT_NEAR(x, 3.0, 1e-6);
    EXPECT_NEAR(y, 52.0, 1e-4);
}

TEST_F(TransformManagerTest, MissingOrEmptyHandlesAndCodeZeroGiveNoTransformer)
{
    const CrsHandle utm = Handle(wgs84_utm(31));
    // A default-constructed handle holds no definition. It is a separate case from a null pointer
    // and must give the same answer.
    const CrsHandle empty;
    EXPECT_EQ(manager.GetTransformer(&utm, nullptr), nullptr);
    EXPECT_EQ(manager.GetTransformer(nullptr, &utm, 1), nullptr);
    EXPECT_EQ(manager.GetTransformer(&empty, &utm, 0), nullptr);
    EXPECT_EQ(manager.GetTransformer(0, 32631), nullptr);
    // The refused request above must not have left a transformer behind under its key.
    EXPECT_EQ(manager.FindTransformer(TransformManager::MakeTransformerKey(0, 32631)), nullptr);
    EXPECT_EQ(manager.GetTransformerToBaseGeographic(nullptr), nullptr);
    EXPECT_EQ(manager.GetTransformerFromBaseGeographic(nullptr), nullptr);
    EXPECT_EQ(manager.GetUtmTransformer(nullptr, 3.0, 52.0), nullptr);
    EXPECT_EQ(manager.GetTransformerToDefault(nullptr), nullptr);
}

TEST_F(TransformManagerTest, AFailedPairIsCachedAsNullAndBuiltAgainOnRequest)
{
    // The spheroid has no inverse flattening, so the text can be parsed but the reader rejects the
    // system.
    const std::string rejected = R"(GEOGCS["Bad",DATUM["D",SPHEROID["S",6378137]]])";
    const int32_t code = manager.GetCrsCode(rejected);
    // A rejected text still gets a code, and its invalid definition is cached under it. That makes
    // it possible to ask for a transformer by this code at all.
    ASSERT_NE(code, 0);
    ASSERT_FALSE(manager.FindCrs(code)->IsValid());
    const uint64_t key = TransformManager::MakeTransformerKey(code, 4326);
    EXPECT_EQ(manager.GetTransformer(code, 4326), nullptr);
    // FindTransformer answers null for a pair that failed as well as for one never requested, so
    // callers cannot tell the two apart by it.
    EXPECT_EQ(manager.FindTransformer(key), nullptr);

    // The catalogue files a usable text under the same code: the next request builds the pair.
    const std::string usable = OwnSystem("Usable", 6378300);
    catalogue.FileText(usable, code);
    // Obtaining the usable text replaces the invalid definition cached under this code.
    // GetTransformer below then finds a valid source.
    ASSERT_EQ(manager.GetCrsCode(usable), code);
    WktTransformer* rebuilt = manager.GetTransformer(code, 4326);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(manager.FindTransformer(key), rebuilt);
}

TEST_F(TransformManagerTest, TheBaseGeographicTransformersAreRemembered)
{
    const CrsHandle utm = Handle(wgs84_utm(31));
    WktTransformer* toBase = manager.GetTransformerToBaseGeographic(utm);
    ASSERT_NE(toBase, nullptr);
    // The base geographic system of UTM zone 31 is 4326, so the remembered transformer is the
    // ordinary cached pair and not a second object.
    EXPECT_EQ(toBase, manager.GetTransformer(32631, 4326));
    // The overload that takes a pointer must agree with the one that takes a reference.
    EXPECT_EQ(manager.GetTransformerToBaseGeographic(&utm), toBase);
    WktTransformer* fromBase = manager.GetTransformerFromBaseGeographic(&utm);
    ASSERT_NE(fromBase, nullptr);
    EXPECT_EQ(fromBase, manager.GetTransformer(4326, 32631));
}

TEST_F(TransformManagerTest, ABaseGeographicTransformerThatFailedIsNotTriedAgain)
{
    const std::string rejected = R"(GEOGCS["Bad",DATUM["D",SPHEROID["S",6378137]]])";
    const CrsHandle bad = Handle(rejected);
    ASSERT_FALSE(bad.IsValid());
    // This first request is what stores the null result that the last line of the test still
    // finds.
    EXPECT_EQ(manager.GetTransformerToBaseGeographic(bad), nullptr);
    // The code now names a usable system, and the pair itself can be built; the null stays remembered.
    const int32_t code = LowerCodeHalf(bad.Code());
    const std::string usable = OwnSystem("Usable", 6378300);
    catalogue.FileText(usable, code);
    ASSERT_EQ(manager.GetCrsCode(usable), code);
    ASSERT_NE(manager.GetTransformer(code, code), nullptr);
    EXPECT_EQ(manager.GetTransformerToBaseGeographic(bad), nullptr);
}

TEST_F(TransformManagerTest, DefinitionsMayBeObtainedFromSeveralThreads)
{
    const std::vector<std::string> texts = {wgs84_utm(31), wgs84_geographic, OwnSystem("Mine", 6378300),
                                            ed50_towgs84, wgs84_utm(32)};
    // All four result lists exist before a thread starts and the outer vector never grows, so the
    // references the threads hold stay valid. Each thread appends only to its own list, so the
    // test needs no lock.
    std::vector<std::vector<std::shared_ptr<WktCrs>>> results(4);
    std::vector<std::thread> threads;
    // The lambda captures the loop's reference, which stands for the element in results. It
    // therefore remains usable after the iteration has ended.
    for (auto& result : results)
        threads.emplace_back(
            [&]
            {
                // Three rounds over five texts give 15 pointers per thread. In the first round the
                // threads compete to create the definitions; the later rounds should find them
                // cached.
                for (int round = 0; round < 3; ++round)
                    for (const std::string& text : texts)
                        result.push_back(manager.ObtainCrs(text));
            });
    // The lists may be read only after every thread has finished.
    for (std::thread& thread : threads)
        thread.join();
    // Equal lists mean that each thread got the same object for each text, even when several asked
    // for it at once.
    for (const auto& result : results)
        EXPECT_EQ(result, results.front());
    // Index i is the first round and i + 5 the second, so slot 0 is compared with slot 5: a
    // definition is not replaced when its text is requested again.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(results.front()[i], results.front()[i + texts.size()]) << texts[i];
}

TEST_F(TransformManagerTest, TheUtmTransformerTakesTheZoneAndHemisphereOfThePosition)
{
    const CrsHandle geographic = Handle(wgs84_geographic);
    // Zones are 6 degrees wide and count from 180 west: 3.0 gives 183 / 6 = 30.5, so zone 31, and
    // -70.6 gives 109.4 / 6 = 18.2, so zone 19. Longitude 180 would give 61 and wraps to zone 1.
    // The codes are 32600 plus the zone in the north and 32700 plus the zone in the south.
    const struct
    {
        const char* label;
        double longitude;
        double latitude;
        int64_t zoneCode;
    } rows[] = {
        {"north", 3.0, 52.0, 32631},
        {"on the equator: south", 3.0, 0.0, 32731},
        {"south, west of Greenwich", -70.6, -33.4, 32719},
        {"the antimeridian", 180.0, -10.0, 32701},
    };
    for (const auto& row : rows)
    {
        WktTransformer* transformer = manager.GetUtmTransformer(&geographic, row.longitude, row.latitude);
        ASSERT_NE(transformer, nullptr) << row.label;
        EXPECT_EQ(transformer->Target()->Code(), row.zoneCode) << row.label;
    }
    const CrsHandle utm = Handle(wgs84_utm(31));
    // The source must be geographic; a projected one is refused even though the position itself is
    // valid.
    EXPECT_EQ(manager.GetUtmTransformer(&utm, 3.0, 52.0), nullptr);
    // Not-a-number belongs to no zone, so it must end in null and not in an arbitrary zone code.
    EXPECT_EQ(manager.GetUtmTransformer(&geographic, std::nan(""), 52.0), nullptr);
}

TEST_F(TransformManagerTest, TheDefaultSystemLastsUntilClear)
{
    const CrsHandle utm = Handle(wgs84_utm(31));
    const CrsHandle geographic = Handle(wgs84_geographic);
    EXPECT_EQ(manager.GetDefaultCrs(), nullptr);
    // Without a default system there is no target, so even a valid handle gets null.
    EXPECT_EQ(manager.GetTransformerToDefault(&geographic), nullptr);
    manager.SetDefaultCrs(&utm);
    // The default is the definition the handle refers to, not a copy of it.
    EXPECT_EQ(manager.GetDefaultCrs().get(), utm.Definition());
    WktTransformer* toDefault = manager.GetTransformerToDefault(&geographic);
    ASSERT_NE(toDefault, nullptr);
    EXPECT_EQ(toDefault, manager.GetTransformer(4326, 32631));
    EXPECT_EQ(manager.GetTransformerFromDefault(&geographic), manager.GetTransformer(32631, 4326));

    // Drops the cached definitions together with the default. The transformer pointers fetched
    // above are not used again after this call.
    manager.Clear();
    EXPECT_EQ(manager.GetDefaultCrs(), nullptr);
    EXPECT_EQ(manager.FindCrs(32631), nullptr);
    // Handles keep what they hold.
    EXPECT_EQ(utm.Code(), 32631);
    // A default whose definition is no longer cached gives nothing.
    EXPECT_EQ(manager.SetDefaultCrs(geographic), 4326);
    // Setting the default returned the handle's code, but the definition is looked up in the
    // cache, which Clear has emptied.
    EXPECT_EQ(manager.GetDefaultCrs(), nullptr);
    // Obtaining the text again puts a definition back into the cache, so this handle can serve as
    // the default where the old one could not.
    const CrsHandle again = Handle(wgs84_geographic);
    manager.SetDefaultCrs(&again);
    EXPECT_EQ(manager.GetDefaultCrs().get(), again.Definition());
    // An empty handle has no system to offer: it yields code 0 and takes the current default away.
    EXPECT_EQ(manager.SetDefaultCrs(CrsHandle()), 0);
    EXPECT_EQ(manager.GetDefaultCrs(), nullptr);
}

TEST_F(TransformManagerTest, ANewDatumTransformationRebuildsTheTransformersOfItsSystem)
{
    // An own datum whose TOWGS84 shift is the only way to WGS 84: dropping it moves the converted point.
    const int32_t code = manager.GetCrsCode(OwnSystem("Shifted", 6378137));
    ASSERT_NE(code, 0);
    WktTransformer* transformer = manager.GetTransformer(code, 4326);
    ASSERT_NE(transformer, nullptr);
    // x and y keep the point converted with the shift, as the reference for the second conversion
    // below.
    double x = 3.0;
    double y = 52.0;
    transformer->TransformPoint(x, y);
    ASSERT_EQ(transformer->Status(), WktTransformer::kOk);

    // An empty text means no datum transformation, so the TOWGS84 shift of 10, 20 and 30 metres
    // disappears.
    ASSERT_TRUE(manager.SetDatumTransformation(code, ""));
    // The transformer is rebuilt in place, so a pointer fetched before the change goes on working
    // with the new state.
    EXPECT_EQ(manager.FindTransformer(TransformManager::MakeTransformerKey(code, 4326)), transformer);
    ASSERT_TRUE(transformer->IsValid());
    double x2 = 3.0;
    double y2 = 52.0;
    transformer->TransformPoint(x2, y2);
    EXPECT_EQ(transformer->Status(), WktTransformer::kOk);
    // The results are in degrees, and 1e-5 degrees is roughly one metre. Losing a shift of tens of
    // metres moves the point well beyond that, while rounding noise stays far below it.
    EXPECT_GT(std::abs(x2 - x) + std::abs(y2 - y), 1e-5);
    // No definition is cached under 99999, so there is nothing to change and the call says so.
    EXPECT_FALSE(manager.SetDatumTransformation(99999, ""));

    // No ED50 text has been obtained in this test. The definition is fetched by its code through
    // the catalogue, which falls back to the dataset.
    WktTransformer* ed50 = manager.GetTransformer(4230, 4326);
    ASSERT_NE(ed50, nullptr);
    EXPECT_TRUE(manager.SetDatumTransformationForGeographic(4230, ""));
    EXPECT_EQ(manager.FindTransformer(TransformManager::MakeTransformerKey(4230, 4326)), ed50);
    // The node is gone from the cached definition itself, not only from the transformer built on
    // it.
    EXPECT_EQ(manager.FindCrs(4230)->Find("TOWGS84"), nullptr);
}

TEST(TransformManagerInstance, IsBuiltOverTheInstalledCatalogue)
{
    // With no catalogue installed, both calls below must throw, since neither has anything to work
    // on.
    InstallTransformCatalogue(nullptr);
    EXPECT_THROW(InstalledTransformCatalogue(), std::runtime_error);
    EXPECT_THROW(TransformManager::CreateSeparate(), std::runtime_error);
    // Must come before the first call of Instance in this test, because the manager is built over
    // the catalogue installed at that time.
    transform_fixtures::InstallProcessCatalogue();
    TransformManager& first = TransformManager::Instance();
    EXPECT_EQ(&TransformManager::Instance(), &first);
    EXPECT_EQ(first.Catalogue(), &InstalledTransformCatalogue());
    const std::unique_ptr<TransformManager> separate = TransformManager::CreateSeparate();
    EXPECT_NE(separate.get(), &first);
    // A separate manager has its own identity but works over the same catalogue object.
    EXPECT_EQ(separate->Catalogue(), first.Catalogue());

    CrsHandle utm;
    // These free functions take no manager or catalogue, so they depend on the process-wide setup
    // made above.
    CrsHandleFromWkt(wgs84_utm(31), utm);
    EXPECT_EQ(utm.Code(), 32631);
    CrsHandle byCode;
    CrsHandleFromCatalogueCode(32631, byCode);
    EXPECT_TRUE(byCode.EqualsHorizontal(utm));
    CrsHandle unknown;
    CrsHandleFromCatalogueCode(999999, unknown);
    // An unknown code leaves the handle with the empty system's code, not with 0.
    EXPECT_EQ(unknown.Code(), WktCrs::kEmptySystemCode);

    // Any record that carries the code serves, the code read as the signed number it is.
    struct SystemRecord
    {
        double easting = 0.0;
        int32_t catalogueCode = 0;
    };
    // One known code, one unknown, one negative and zero. The direct call supplies the expected
    // result, so the record route must agree with it in the failing cases too.
    for (const int32_t code : {32631, 999999, -32631, 0})
    {
        CrsHandle byRecord;
        CrsHandleFromRecord(SystemRecord{1.0, code}, byRecord);
        CrsHandle direct;
        CrsHandleFromCatalogueCode(code, direct);
        EXPECT_EQ(byRecord.Code(), direct.Code()) << code;
        EXPECT_EQ(byRecord.Text(), direct.Text()) << code;
    }
    CrsHandle fromRecord;
    CrsHandleFromRecord(SystemRecord{0.0, 32631}, fromRecord);
    EXPECT_TRUE(fromRecord.EqualsHorizontal(utm));
}
} // namespace
