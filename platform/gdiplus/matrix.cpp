// Matrices: six numbers, points as rows (p' = p * M), so "prepend" applies
// the new matrix before the old one.
#include "platform/gdiplus/gdiplus_internal.h"

#include <cmath>

namespace mv::gp {

cairo_matrix_t Identity() {
  cairo_matrix_t m;
  cairo_matrix_init_identity(&m);
  return m;
}

cairo_matrix_t Combined(const cairo_matrix_t& first, const cairo_matrix_t& then) {
  cairo_matrix_t r;
  cairo_matrix_multiply(&r, &first, &then);
  return r;
}

void MultiplyInPlace(cairo_matrix_t& target, const cairo_matrix_t& m, MatrixOrder order) {
  target = order == MatrixOrderAppend ? Combined(target, m) : Combined(m, target);
}

bool IsFiniteMatrix(const cairo_matrix_t& m) {
  return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
         std::isfinite(m.x0) && std::isfinite(m.y0);
}

bool IsInvertible(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.yx * m.xy;
  return IsFiniteMatrix(m) && std::isfinite(det) && std::fabs(det) > 1e-12;
}

}  // namespace mv::gp

using namespace Gdiplus;
using mv::gp::MultiplyInPlace;

namespace {

bool ValidOrder(MatrixOrder order) { return order == MatrixOrderPrepend || order == MatrixOrderAppend; }

cairo_matrix_t Rotation(REAL degrees) {
  cairo_matrix_t r;
  cairo_matrix_init_rotate(&r, double(degrees) * M_PI / 180.0);
  return r;
}

}  // namespace

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
  if (!matrix) return InvalidParameter;
  *matrix = new GpMatrix;
  return Ok;
}

GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix) {
  if (!matrix) return InvalidParameter;
  *matrix = new GpMatrix;
  cairo_matrix_init(&(*matrix)->m, m11, m12, m21, m22, dx, dy);
  return Ok;
}

GpStatus GdipCloneMatrix(const GpMatrix* matrix, GpMatrix** clone) {
  if (!matrix || !clone) return InvalidParameter;
  *clone = new GpMatrix(*matrix);
  return Ok;
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) {
  if (!matrix) return InvalidParameter;
  delete matrix;
  return Ok;
}

GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  if (!matrix) return InvalidParameter;
  cairo_matrix_init(&matrix->m, m11, m12, m21, m22, dx, dy);
  return Ok;
}

GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* e) {
  if (!matrix || !e) return InvalidParameter;
  const cairo_matrix_t& m = matrix->m;
  e[0] = REAL(m.xx);
  e[1] = REAL(m.yx);
  e[2] = REAL(m.xy);
  e[3] = REAL(m.yy);
  e[4] = REAL(m.x0);
  e[5] = REAL(m.y0);
  return Ok;
}

GpStatus GdipMultiplyMatrix(GpMatrix* matrix, const GpMatrix* other, GpMatrixOrder order) {
  if (!matrix || !other || !ValidOrder(order)) return InvalidParameter;
  MultiplyInPlace(matrix->m, other->m, order);
  return Ok;
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, GpMatrixOrder order) {
  if (!matrix || !ValidOrder(order)) return InvalidParameter;
  cairo_matrix_t t;
  cairo_matrix_init_translate(&t, dx, dy);
  MultiplyInPlace(matrix->m, t, order);
  return Ok;
}

GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL sx, REAL sy, GpMatrixOrder order) {
  if (!matrix || !ValidOrder(order)) return InvalidParameter;
  cairo_matrix_t s;
  cairo_matrix_init_scale(&s, sx, sy);
  MultiplyInPlace(matrix->m, s, order);
  return Ok;
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL degrees, GpMatrixOrder order) {
  if (!matrix || !ValidOrder(order)) return InvalidParameter;
  MultiplyInPlace(matrix->m, Rotation(degrees), order);
  return Ok;
}

GpStatus GdipInvertMatrix(GpMatrix* matrix) {
  if (!matrix) return InvalidParameter;
  if (!mv::gp::IsInvertible(matrix->m)) return InvalidParameter;
  cairo_matrix_invert(&matrix->m);
  return Ok;
}

GpStatus GdipTransformMatrixPoints(const GpMatrix* matrix, GpPointF* points, INT count) {
  if (!matrix || !points || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    double x = points[i].X, y = points[i].Y;
    cairo_matrix_transform_point(&matrix->m, &x, &y);
    points[i] = {REAL(x), REAL(y)};
  }
  return Ok;
}

GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
  if (!matrix || !result) return InvalidParameter;
  const cairo_matrix_t& m = matrix->m;
  *result = m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0;
  return Ok;
}
