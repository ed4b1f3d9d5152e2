// The process-wide registry of coordinate-system definitions and of the transformers between them, keyed
// by the codes of the coordinate-system catalogue.
#pragma once

#include "transform/CrsHandle.h"
#include "transform/TransformCatalogue.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vek::geo2
{

class TransformManager
{
public:
    // Built once over the process's EPSG dataset and installed catalogue; a creation that throws is tried
    // again by the next call.
    static TransformManager& Instance();
    static std::unique_ptr<TransformManager> CreateSeparate();
    // The source code in the upper half, the target code in the lower half.
    static uint64_t MakeTransformerKey(int32_t sourceCode, int32_t targetCode);

    TransformManager(EpsgDatabase* epsg, TransformCatalogue* catalogue);
    TransformManager(const TransformManager&) = delete;
    TransformManager& operator=(const TransformManager&) = delete;
    virtual ~TransformManager();

    // Drops every transformer and definition; handles that still hold a definition keep it readable.
    void Clear();
    TransformCatalogue* Catalogue() const { return catalogue; }

    // Definitions.
    std::shared_ptr<WktCrs> ObtainCrs(const std::string& text);
    void GetCrs(const std::string& text, CrsHandle& handle);
    // 0 when the text yields no definition.
    int32_t GetCrsCode(const std::string& text);
    // The cached definitions first, the highest code winning; then the catalogue. 0 when nothing matches.
    int32_t FindCrsCodeByName(const std::string& name);
    // Never creates a definition.
    std::shared_ptr<WktCrs> FindCrs(int32_t code) const;
    void FindCrs(int32_t code, CrsHandle& handle) const;
    // A null handle is ignored.
    void SetDefaultCrs(const CrsHandle* handle);
    // An empty handle sets 0; returns the handle's code.
    int64_t SetDefaultCrs(const CrsHandle& handle);
    std::shared_ptr<WktCrs> GetDefaultCrs();

    // Transformers; the manager owns them. A pair whose creation failed is tried again.
    WktTransformer* GetTransformer(int32_t sourceCode, int32_t targetCode, int32_t mode = 0);
    // Null when either handle is missing or empty.
    WktTransformer* GetTransformer(const CrsHandle* source, const CrsHandle* target, int32_t mode = 0);
    // Null for an unknown pair and for one whose creation failed; never creates one.
    WktTransformer* FindTransformer(uint64_t key) const;
    WktTransformer* GetTransformerToDefault(const CrsHandle* handle);
    WktTransformer* GetTransformerFromDefault(const CrsHandle* handle);
    WktTransformer* GetTransformerByNames(const std::string& sourceName, const std::string& targetName);
    WktTransformer* GetReverseTransformer(const WktTransformer* transformer);
    // Remembered per code, a null result too.
    WktTransformer* GetTransformerToBaseGeographic(const CrsHandle& handle);
    WktTransformer* GetTransformerToBaseGeographic(const CrsHandle* handle);
    WktTransformer* GetTransformerFromBaseGeographic(const CrsHandle& handle);
    WktTransformer* GetTransformerFromBaseGeographic(const CrsHandle* handle);
    // To the UTM zone of the position (degrees) on the handle's geographic system, else on WGS 84.
    WktTransformer* GetUtmTransformer(const CrsHandle* handle, double longitude, double latitude);
    WktTransformer* CreateTransformer(int32_t sourceCode, int32_t targetCode, int32_t mode);
    WktTransformer* CreateTransformerWithTransformation(int32_t sourceCode, int32_t targetCode,
                                                        int32_t transformationCode, bool option,
                                                        int32_t mode);

    // Maintenance: a new datum transformation, and transformers built again from their definitions.
    bool SetDatumTransformation(int32_t code, const std::string& text);
    bool SetDatumTransformationForGeographic(int64_t geographicCode, const std::string& text);
    void Invalidate(int32_t code);

private:
    // A transformer with the definitions its endpoints point at, so that neither a superseded definition
    // nor Clear can free them under it.
    struct TransformerSlot
    {
        std::unique_ptr<WktTransformer> transformer;
        std::shared_ptr<WktCrs> source;
        std::shared_ptr<WktCrs> target;
    };

    std::shared_ptr<WktCrs> ObtainLocked(const std::string& text);
    // The cached definition of the code, obtained through the catalogue when it is not cached yet.
    std::shared_ptr<WktCrs> DefinitionForTransformer(int32_t code);
    WktTransformer* BuildTransformer(int32_t sourceCode, int32_t targetCode, int32_t transformationCode,
                                     bool option, int32_t mode);
    // Replaces the slot's transformer; one that callers may still point at stays alive until Clear.
    void StoreSlot(uint64_t key, TransformerSlot slot);
    WktTransformer* BaseGeographic(const CrsHandle& handle, bool toBase);
    void ReinitialiseUsers(int32_t code);

    EpsgDatabase* epsg = nullptr;
    TransformCatalogue* catalogue = nullptr;
    std::map<uint64_t, TransformerSlot> transformers;
    std::map<int32_t, std::shared_ptr<WktCrs>> definitions;
    std::map<int32_t, WktTransformer*> toBase;
    std::map<int32_t, WktTransformer*> fromBase;
    std::vector<TransformerSlot> replaced;
    int32_t defaultCode = 1;
    std::mutex lock;
};

} // namespace Vek::geo2
