#pragma once
// The recognition results of a run: a collection of items of kind "Barcode" (value: an object
// with IBarcodeResult) or "Patchcode" (value: the code's text), made from the scripted answers.

#include <span>

#include "image_engine/engine_object.h"
#include "image_engine/steps.h"

namespace engine {

// The results of one run whose chain holds readers of `kinds` (in the chain's order, each kind
// once): the next scripted answer of each kind, barcodes first. No kinds: an empty collection.
Ref<image_engine::IResultCollection> MakeResults(std::span<const ReaderKind> kinds);

}  // namespace engine
