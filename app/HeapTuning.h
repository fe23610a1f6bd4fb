#pragma once

namespace tarvenix {

// Hands back to the system the memory a very long entry took once it has become much shorter.
//
// Every edit of an entry of millions of characters lays its whole text out again in buffers of
// tens of megabytes (about 40 bytes per character). Freed, much of that stays in the C library's
// heap. apply() has the entry call giveBack() once it has become LongEntryTuning::kGiveBackLength
// characters shorter than at its longest, which returns the heap's free memory, its middle
// included, to the system: a 10^6-character paste cleared again leaves the process about 65 MB smaller
// than without (bench_entry_length, "cleared MB"), with what the entry's undo history needs
// (Ctrl+Z brings the paste back). Ordinary entries never reach it.
//
// Tuning glibc's heap further (no memory maps, a trim threshold of 128 MiB) made no edit of a
// 10^6-character entry measurably faster and kept 130 MB more after clearing it; it is not done.
//
// Call apply() first in main(). Both do nothing off glibc.
namespace HeapTuning {

void apply();

// Hands every whole free page of the heap back to the system (malloc_trim).
void giveBack();

} // namespace HeapTuning

} // namespace tarvenix
