// The codes of a catalogue entry taken from a description of the newer geodesy's geoid model catalogue.
#pragma once

namespace Vek::classicgeo
{
struct GeoidModelDescription;
}

int CalcOptionFromGridModel(const Vek::classicgeo::GeoidModelDescription& model);
int FileOptionFromGridModel(const Vek::classicgeo::GeoidModelDescription& model);
int FileUnitFromGridModel(const Vek::classicgeo::GeoidModelDescription& model);
int FileTypeFromGridModel(const Vek::classicgeo::GeoidModelDescription& model);
int FileDatumFromGridModel(const Vek::classicgeo::GeoidModelDescription& model);
