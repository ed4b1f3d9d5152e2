// The ADCP ensemble of the output buffer: a 60-byte header followed by 120-byte depth cells.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sAdcpEnsembleHeader
{
    // 1
    uint8_t recordFlag;
    uint8_t reserved1;
    // UTC, day-aligned to the current time.
    SYSTEMTIME time;
    uint8_t reserved2[2];
    int32_t id;
    int32_t pingsPerEnsemble;
    float firstCellDistance;
    float cellSize;
    float pulseLength;
    float adcpFloat8;
    int32_t adcpInt9;
    int32_t adcpInt10;
    int32_t cellCount;
    int32_t ensembleNumber;
};
static_assert(sizeof(sAdcpEnsembleHeader) == 60);
static_assert(offsetof(sAdcpEnsembleHeader, time) == 2);
static_assert(offsetof(sAdcpEnsembleHeader, id) == 20);
static_assert(offsetof(sAdcpEnsembleHeader, firstCellDistance) == 28);
static_assert(offsetof(sAdcpEnsembleHeader, adcpFloat8) == 40);
static_assert(offsetof(sAdcpEnsembleHeader, cellCount) == 52);
static_assert(offsetof(sAdcpEnsembleHeader, ensembleNumber) == 56);

struct sAdcpCellBeam
{
    // 1
    uint8_t beamFlag;
    uint8_t reserved1[7];
    // m/s
    double velocity;
    // dB
    float intensity;
    uint8_t correlation;
    uint8_t percentGood;
    uint8_t reserved2[2];
};
static_assert(sizeof(sAdcpCellBeam) == 24);
static_assert(offsetof(sAdcpCellBeam, velocity) == 8);
static_assert(offsetof(sAdcpCellBeam, intensity) == 16);
static_assert(offsetof(sAdcpCellBeam, correlation) == 20);
static_assert(offsetof(sAdcpCellBeam, percentGood) == 21);

struct sAdcpCell
{
    // 1
    uint8_t cellFlag;
    uint8_t reserved1[3];
    // From 0.
    int32_t index;
    // m
    double distance;
    // 0 beam, 1 instrument, 2 ship, 3 earth.
    uint8_t coordinateSystem;
    uint8_t beamValues[4];
    uint8_t reserved2[3];
    sAdcpCellBeam beams[4];
};
static_assert(sizeof(sAdcpCell) == 120);
static_assert(offsetof(sAdcpCell, index) == 4);
static_assert(offsetof(sAdcpCell, distance) == 8);
static_assert(offsetof(sAdcpCell, coordinateSystem) == 16);
static_assert(offsetof(sAdcpCell, beamValues) == 17);
static_assert(offsetof(sAdcpCell, beams) == 24);
