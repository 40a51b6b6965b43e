#pragma once
// Page images as the engine reads and makes them: a page image of qdpixm.dll is read as the ISIS
// module "FROMPIXM" plays it (so already turned by its orientation, where the runtime turns it),
// into a callback module of the engine's own, and a result is made as a new page image holding
// the tags and bytes played. Playing the result gives the same page again.

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

// A page as a module plays it: its tags (rational ones as packed fractions) and its bytes.
struct PlayedPage {
    std::map<int32_t, int32_t> tags;
    std::vector<uint8_t> data;
};

// Reads page image `page`: 0, else the ISIS error code of the runtime's call that failed.
int32_t ReadPageImage(uint32_t page, PlayedPage* played);

// A new, ended page image holding `played`, in `*page`: 0, else an ISIS error code.
int32_t MakePageImage(const PlayedPage& played, uint32_t* page);

// Whitens a frame `frame` pixels wide at the four edges of an uncompressed page, white being what
// the page's photometric interpretation makes it; a page whose layout it cannot tell stays as it is.
void WhitenFrame(PlayedPage& page, int32_t frame);

}  // namespace engine
