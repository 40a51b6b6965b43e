// The choice base: a value operation that a kind of choice does not supply is a bad request
// from whoever asked, not a fault of the choice.

#include "core/choices/choice.h"

#include "core/isis.h"

std::string SDKChoiceBaseC::GetAscii(int32_t) const { Raise(PIX_ERR_PARAM); }
int32_t SDKChoiceBaseC::GetAsciiLen(int32_t) const { Raise(PIX_ERR_PARAM); }
int32_t SDKChoiceBaseC::GetLong(int32_t) const { Raise(PIX_ERR_PARAM); }
SDKRatC SDKChoiceBaseC::GetRational(int32_t) const { Raise(PIX_ERR_PARAM); }
std::string SDKChoiceBaseC::GetAsciiDefault() const { Raise(PIX_ERR_PARAM); }
int32_t SDKChoiceBaseC::GetLongDefault(int32_t) const { Raise(PIX_ERR_PARAM); }
SDKRatC SDKChoiceBaseC::GetRationalDefault(int32_t) const { Raise(PIX_ERR_PARAM); }
int32_t SDKChoiceBaseC::FindText(const char*, uint32_t*) const { Raise(PIX_ERR_PARAM); }
const SDKAsciiChoiceItemC* SDKChoiceBaseC::GetItem(int32_t) const { Raise(PIX_ERR_PARAM); }
