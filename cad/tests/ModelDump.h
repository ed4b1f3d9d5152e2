// A text dump of a CAD model, line for line the form cad/tests/vgf_fixture.py writes its expectation in.
#pragma once

#include "cad/model/elements.h"

#include <string>
#include <vector>

namespace model_dump
{
std::vector<std::string> dump(const Vek::cad::primitive& root);
} // namespace model_dump
