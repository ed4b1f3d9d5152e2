// What a store tells before it changes records, so that an undo step keeps only what a change touched.
#pragma once

#include "engine/store/project.h"

#include <cstdint>

namespace Vek::engine
{
class store_watch
{
public:
    virtual ~store_watch() = default;
    // The record with that handle is about to change; now is what it holds before the change.
    virtual void before_write(int32_t handle, const record& now) = 0;
    // Anything may change: any record, their count, the settings.
    virtual void before_whole(const project& now) = 0;
};
} // namespace Vek::engine
