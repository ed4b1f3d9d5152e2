// The shift definitions a caller looks up by id: the built-in ones and those converted on first use from
// the catalogue of grid shift models. A list lives for one look-up and owns what it created.
#pragma once

#include "classicgeo/shifts/ShiftInfo.h"
#include "classicgeo/shifts/ShiftModelCatalogue.h"

#include "platform/mfc/CObList.h"
#include "platform/mfc/CTypedPtrList.h"

#include <cstdint>

class CShiftList : public CTypedPtrList<CObList, CShiftInfo*>
{
public:
    CShiftList() : CTypedPtrList(10) {}
    ~CShiftList() override;
    CShiftList(const CShiftList&) = delete;
    CShiftList& operator=(const CShiftList&) = delete;

    // True when the catalogue holds at least one model; the list itself stays empty.
    bool Load();
    // The first definition of the id, else one appended from the catalogue; null when there is none.
    CShiftInfo* Find(int id);
    CShiftInfo* CreateFromCatalogue(int id);

    // 1 with the definition's values, else 0 with every output -1 and the parameter count 7.
    int GetIdAndMethod(int key, int32_t& id, int32_t& method);
    int GetIdAndMethod(int key, int16_t& id, int16_t& method);
    int GetCodes(int key, int32_t& method, int32_t& shiftKind, int32_t& parameterCount);
    int GetCodes(int key, int16_t& method, int16_t& shiftKind, int16_t& parameterCount);
};

// Fills the definition from a catalogue model; a model coded as a built-in or prime meridian id becomes
// that built-in definition.
void FromShiftModel(CShiftInfo& info, const Vek::classicgeo::ShiftModelDescription& model);
// The spheroid list id of an ellipsoid by its EPSG code, else by its axes; -1 when none.
int GetSpheroidIdOfEllipsoid(const Vek::classicgeo::ShiftModelEllipsoid& ellipsoid);
