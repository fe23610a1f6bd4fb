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
// The price is bounded: while the entry only grows or changes a little, the process keeps up to
// 128 MiB at the heap's top that it no longer uses, reused by the next edit. Once the entry has
// become much shorter (LongEntryTuning::kGiveBackLength characters below its longest), apply()
// has it call giveBack(), which returns the heap's free memory, its middle included, to the
// system: a 10^7-character paste cleared again leaves the process with what the entry's undo
// history needs (Ctrl+Z brings the paste back) and no more. A big block can no longer grow in
// place by remapping, so it is copied. Ordinary entries allocate far less and see no difference.
//
// Call apply() first in main(), before the heap is used much. Both do nothing off glibc.
namespace HeapTuning {

void apply();

// Hands every whole free page of the heap back to the system (malloc_trim).
void giveBack();

} // namespace HeapTuning

} // namespace tarvenix
