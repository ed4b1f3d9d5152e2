// Fuzz target of the filter and computation definition readers: the position and observation filter blocks
// and the computation blocks, versioned or not, over one file image.
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/computations/AdjDefList.h"
#include "database/filters/FiltDefList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "fuzz/FuzzEntry.h"
#include "platform/mfc/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Fills small observation and node lists first, because the computation reader takes both, then
// reads the filter and computation blocks from the image and writes back what was gathered.
VEK_FUZZ_ENTRY(definition_blocks)(const uint8_t* data, size_t size)
{
    CMemFile file;
    file.Write(data, static_cast<UINT>(size));
    CObsDefList observations;
    CNodeDefList nodes;
    for (int id = 1; id <= 8; ++id)
    {
        auto* observation = new sObsDef{};
        observation->id = id;
        observation->systemId = 1;
        // Ids 1 to 7 give the types 20, 22 and so on up to 32; id 8 is given 32 as well, so two
        // observations share a type.
        observation->type = id == 8 ? 32 : 18 + 2 * id;
        observation->fromNode = id;
        // Observation 8 points to node 9, which is not in the list, so a reference to an absent
        // node is present too.
        observation->toNode = id + 1;
        observations.AddTail(observation);
        auto* node = new sNodeDef{};
        node->id = id;
        nodes.AddTail(node);
    }
    CFiltDefList filters;
    CObsFiltDefList observationFilters;
    CAdjDefList computations;
    // Both layouts are tried on the same bytes, and the second pass adds to lists the first may
    // have filled. Each read needs its own seek, since the previous one moved the file position.
    for (bool versioned : {true, false})
    {
        if (SeekDatabaseBlock(file, 32))
            filters.ReadBlock(file, versioned);
        if (SeekDatabaseBlock(file, 34))
            computations.ReadBlock(file, &nodes, &observations, versioned);
    }
    if (SeekDatabaseBlock(file, 19))
        observationFilters.ReadBlock(file);
    CMemFile written;
    computations.WriteBlock(written);
    filters.WriteBlock(written);
    filters.DeleteAll();
    observationFilters.DeleteAll();
    observations.DeleteAll();
    nodes.DeleteAll();
    return 0;
}
