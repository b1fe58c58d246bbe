#pragma once
// The figures of a <shape>: rect, circle, ellipse, line, polygon and path, as path operations.
#include "stage/movie/movie.h"
#include "stage/core/xml_source.h"

namespace stage {

Result<ShapeDef> readShape(const XmlSource& src, const pugi::xml_node& n);

}  // namespace stage
