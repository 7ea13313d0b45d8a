// The prize animations' image buffers: taken by SAVEAREA, given back here.
#pragma once

namespace milim::correct_detail {

// Frees a buffer that SAVEAREA returned (its size is read from the block's width and height),
// counts it off D and clears the reference. A null reference is left alone: a buffer the heap
// refused is never drawn or given back.
void GiveBack(void*& BUFFER);

}  // namespace milim::correct_detail
