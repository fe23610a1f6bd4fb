#pragma once

namespace tarvenix {

// The C library's heap, tuned for an entry that may hold millions of characters.
//
// Every edit of such an entry lays its whole text out again in buffers of tens of megabytes
// (about 40 bytes per character) and frees them again. By default glibc serves big blocks with
// fresh memory maps and gives freed memory at the heap's top back to the system, so each
// keystroke pays again for faulting tens of megabytes of new, zeroed pages in. apply() serves
// every block from the heap (no memory maps) and keeps up to 128 MiB of freed memory at the
// heap's top for reuse.
//
// The price: after a huge entry has been cleared the process keeps up to 128 MiB (plus
// fragmentation, which the heap cannot give back from its middle) that it no longer uses,
// until it ends; the memory is reused by the next edit, never lost. A big block can no longer
// grow in place by remapping, so it is copied. Ordinary entries allocate far less and see no
// difference.
//
// Call it first in main(), before the heap is used much. Does nothing off glibc.
namespace HeapTuning {

void apply();

} // namespace HeapTuning

} // namespace tarvenix
