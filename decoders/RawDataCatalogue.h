// The raw sonar data catalogue: names, id lists, classes and flags of raw datagram manufacturers, models and
// types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "??" for an id outside the catalogue.
std::string GetRawManufacturerName(int id);
std::string GetRawModelName(int id);
std::string GetRawPacketTypeName(int id);

// 0 to 25, also the ids without a name.
std::vector<int> GetRawManufacturerIds();
// Empty for a manufacturer without models.
std::vector<int> GetRawModelIds(int manufacturer);

// The value a decoder returns from GetRawDataClass; 0 for a type outside the catalogue.
int GetRawDataClassOfType(int type);
// 2 and 1 for the two kinds of water-column types, else 0.
int GetRawWaterColumnKind(int type);
void GetRawPacketTypeFlags(int type, uint8_t& flag1, uint8_t& flag2, uint8_t& flag3, uint8_t& flag4);
