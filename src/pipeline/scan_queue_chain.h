#pragma once
// The class of the driver's scan queue: the top of its stack of conversion layers, which
// rewrite the page data into the form the host's tags ask for as the reader takes it.

#include "pipeline/layers/jpeg_queue.h"

using SDKScanQueueChainC = SDKFixJPEGQueueC;
