#include "core/survey/GeoidModelSelection.h"
#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObjDef.h"
#include "database/objects/ObjDefList.h"

namespace
{
using Vek::database::EntriesOf;
using Vek::database::Fields;

// The chart datum's second selection and the object's reference point.
void FillFromHeader(const CHdrList& list, sObjDef& definition)
{
    if (const sHdrEntry* chartDatum = Vek::database::FirstHeaderEntry(list, 228))
        definition.heightParameters[3] =
            MakePackedId(Fields(*chartDatum).i32(600), Fields(*chartDatum).i32(872));
    if (const sHdrEntry* point =
            Vek::database::FindHeaderEntry(list, 197,
                                           [&](const sHdrEntry&, const Vek::database::ByteReader& r)
                                           { return r.i32(0) == definition.objectId; }))
    {
        definition.parameter256 = 0;
        definition.referenceValue = Fields(*point).get<float>(12);
        definition.parameter240 = 0.0;
        definition.objectType = Fields(*point).i32(4);
    }
}
} // namespace

void CHdrList::GetObjectDefinitions(CObjDefList& definitions) const
{
    definitions.DeleteAll();
    for (const auto& [recordId, idOffset] :
         {std::pair{166, 40}, {267, 40}, {167, 40}, {168, 40}, {169, 40}, {229, 0}})
        for (const sHdrEntry* entry : EntriesOf(*this, recordId))
        {
            sObjDef definition{};
            definition.objectId = Fields(*entry).i32(static_cast<size_t>(idOffset));
            Vek::database::CopyFieldText(definition.name, reinterpret_cast<const char*>(entry->data) + 4, 36,
                                         sizeof definition.name - 1);
            definition.SetDefaults();
            FillFromHeader(*this, definition);
            Vek::database::AppendCopy(definitions, definition);
        }
}

void CHdrList::FillObjectDefinition(sObjDef* definition) const
{
    if (!definition)
        return;
    definition->SetDefaults();
    FillFromHeader(*this, *definition);
}
