#pragma once

#include "conversion/RegionalSettings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenix {

// The unit of the entered number; each is 1024 times the one before.
enum class Unit { Bytes, Kilobytes, Megabytes, Gigabytes, Terabytes };

// valid: the entry was a number in range. report: 6 lines, or 15 with the explanation; empty
// when not valid. summary: the size in the largest unit in which it is at least 1, or
// "Introduzca un número válido" when not valid. Texts are Windows-1252 bytes ("ó" is 0xF3).
struct [[nodiscard]] ConversionOutcome {
    bool valid = false;
    std::vector<std::string> report;
    std::string summary;
};

// Lines 7 to 15 of a report with the explanation, the same for every entry and every setting:
// two empty lines, "Donde:" and six lines on bits, bytes and the four factors, never grouped.
// Windows-1252 bytes: line 10 is "1 bit puede tener el valor cero \xF3 uno".
std::span<const std::string_view, 9> explanationLines();

// Converts the entry text, a size in `unit`, into all five units.
//
// The entry is read with StrToFloat and the decimal separator of `settings` (nothing trimmed
// beforehand, blanks around the number are allowed, grouping is not). It is scaled to bytes,
// and kilobytes, megabytes, gigabytes and terabytes are derived from the bytes by dividing by
// 2^10, 2^20, 2^30 and 2^40; every value is a double, exactly rounded.
//
// Report lines (numbers written with FormatFloat and both separators of `settings`):
//   1  bytes, 0 decimals, then " Bytes son:"          4  megabytes, 6 decimals, " Megabytes (MB)"
//   2  empty                                           5  gigabytes, 9 decimals, " Gigabytes (GB)"
//   3  kilobytes, 3 decimals, " Kilobytes (KB)"        6  terabytes, 12 decimals, " Terabytes (TB)"
// With showExplanation, explanationLines() follow as lines 7 to 15.
//
// Summary: the first of terabytes, gigabytes, megabytes and kilobytes that is at least 1.0
// (compared before any rounding), with 2 decimals and " TB", " GB", " MB" or " KB"; when none
// is (every negative size and every size below 1024 bytes), the bytes as on line 1 and " Bytes".
//
// Invalid outcome: the entry is no number, or the number or its size in bytes is beyond the
// largest finite double, or `unit` is none of the five (a value cast from an unchecked index).
// Never throws on any input (short of running out of memory), keeps no state, changes no
// floating-point mode and raises no overflow, invalid-operation or division-by-zero flag, so it
// behaves the same with those faults trapped or masked. Reading takes time linear in the length
// of the entry.
//
// Example (decimal ',', thousands '.'): "1048575" in Bytes gives the report
//   "1.048.575 Bytes son:", "", "1.023,999 Kilobytes (KB)", "0,999999 Megabytes (MB)",
//   "0,000976562 Gigabytes (GB)", "0,000000953673 Terabytes (TB)"
// and the summary "1.024,00 KB"; "2e296" in Terabytes is invalid.
ConversionOutcome ConvertSize(std::string_view entryText, Unit unit, bool showExplanation,
                              RegionalSettings settings);

// The summary of a finite size of `bytes` bytes, exactly as ConvertSize writes it for an entry
// worth `bytes` bytes. Example (decimal ',', thousands '.'): sizeSummary(1048575.0, ...) gives
// "1.024,00 KB", sizeSummary(1000.0, ...) gives "1.000 Bytes".
std::string sizeSummary(double bytes, RegionalSettings settings);

// The outcome for an entry that is no valid number: not valid, an empty report and the summary
// "Introduzca un número válido" (Windows-1252, "ú" is 0xFA). ConvertSize returns exactly this
// for every invalid entry; a caller that cannot even pass the entry on (it holds a character
// without a Windows-1252 byte) shows the same.
ConversionOutcome invalidOutcome();

} // namespace tarvenix
