// TEMPORARY: the least of the scan-area geometry and editing that the image window links
// against, until area_geometry.cpp and area_editing.cpp arrive; remove this file with them.
// Every area is empty, nothing is hit, and the editing operations do nothing.

#include "ui/preview/preview_image.h"

void SDKPrevImgC::SetCursorFor(uint32_t /*flags*/) {}
void SDKPrevImgC::OnLeftButtonDown(int32_t /*x*/, int32_t /*y*/, WPARAM /*keys*/) {}
void SDKPrevImgC::OnMouseMove(int32_t /*x*/, int32_t /*y*/, WPARAM /*keys*/) {}
void SDKPrevImgC::OnLeftButtonUp(int32_t /*x*/, int32_t /*y*/) {}
void SDKPrevImgC::InsertArea() {}
void SDKPrevImgC::InsertSubArea() {}
void SDKPrevImgC::DeleteCurrent() {}
void SDKPrevImgC::KeyboardStep(bool /*next*/, StepLevel /*level*/) {}
RECT SDKPrevImgC::PaintArea(HDC /*dc*/, int32_t /*area*/, bool /*label*/) { return {}; }
void SDKPrevImgC::PaintNewAreaBand(HDC /*dc*/) {}
