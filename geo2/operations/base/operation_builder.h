// The base of every definition item that can produce a runtime operation; it owns the one it built last.
#pragma once

#include "geo2/operations/base/operation.h"

#include <cstdint>
#include <memory>

namespace Vek::geo2
{
class operation_builder
{
public:
    operation_builder() = default;
    // A copy starts without an operation.
    operation_builder(const operation_builder&) {}
    operation_builder(operation_builder&& other) noexcept : owned(std::move(other.owned)) {}
    // Takes a clone of the other's operation, or none.
    operation_builder& operator=(const operation_builder& other);
    virtual ~operation_builder() = default;

    virtual std::unique_ptr<operation> create_operation() const = 0;
    virtual int32_t operation_type() const = 0;

    void swap(operation_builder& other) noexcept { owned.swap(other.owned); }
    const std::shared_ptr<operation>& rebuild_operation();
    // A new operation only when one is owned; null otherwise.
    std::shared_ptr<operation> refresh_operation();
    void release_operation() { owned.reset(); }
    const std::shared_ptr<operation>& owned_operation() const { return owned; }

private:
    std::shared_ptr<operation> owned;
};
} // namespace Vek::geo2
