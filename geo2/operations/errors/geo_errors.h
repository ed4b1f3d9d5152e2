// The exceptions through which geo2 code reports results it cannot give.
#pragma once

#include "geo2/items/bases/geo_error.h"
#include "geo2/operations/positions/coordinate_types.h"

#include <stdexcept>
#include <string>

namespace Vek::geo2
{
class operation;

inline constexpr const char* result_not_defined_message = "geo2::error: result not defined";
inline constexpr const char* unrelated_operations_message =
    "geo2::error: Cannot link two unrelated operations";

// A conversion without a result for this point.
class undefined_result : public geo_error
{
public:
    undefined_result(const std::string& message, const point3& input) : geo_error(message), point(input) {}

    point3 point;
};

class operation_error : public undefined_result
{
public:
    operation_error(const std::string& message, const point3& input) : undefined_result(message, input) {}

    std::string text;
};

// An operation whose transform is missing.
class invalid_transformation : public operation_error
{
public:
    invalid_transformation(const operation& failed, const point3& input);
};

// Two neighbours of a chain that share no endpoint and no operation of the chain links.
class invalid_sequence : public geo_error
{
public:
    invalid_sequence(const operation* previous, const operation* next);
};
} // namespace Vek::geo2
