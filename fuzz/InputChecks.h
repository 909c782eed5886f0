#pragma once
// Properties checked on arbitrary input by the fuzz targets, and by the
// regression tests on the inputs those targets have found (or on hand-made
// edge cases). Each check runs the code under test on the bytes and returns
// an empty string when every property holds, or a description of the first
// one that failed. Memory faults and undefined behaviour are left to the
// sanitizers.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavorn::fuzz {

// A run of feeds, framing changes and resets of the framer, compared step by
// step with a plain model of the same rules: packets, pending bytes, dropped
// bytes; fixed-size packets have their size, delimited packets never hold
// the stop string, pending bytes stay bounded.
std::string checkFramer(const std::uint8_t* data, std::size_t size);

// The memory dump's framing with the packet lengths a record count announces,
// on a memory taken from the bytes: a clean stream cut anywhere, with quiet
// moments anywhere, is stored byte for byte and regular; a stream damaged on
// the line (bytes lost, added, changed, start markers repeated) accounts for
// every byte in a packet or set aside, never lets a packet of another length
// run past the start of the next, and comes out the same however the line cuts it.
std::string checkDump(const std::uint8_t* data, std::size_t size);

// The configuration reply decoder on the bytes as one packet, and the
// configuration command assembled from texts taken from the bytes: a command
// whose texts pass the checks is 51 bytes and decodes back, after its "$C",
// into the same fields.
std::string checkConfiguration(const std::uint8_t* data, std::size_t size);

// Raw-to-CSV conversion of the bytes in memory: same bytes and counts for any
// block size, same bytes as a plain line-by-line model, consistent counts and
// damage report, and the CSV read back by the viewer's reader gives the same
// measures.
std::string checkConversion(const std::uint8_t* data, std::size_t size);

// The viewer's reader of converted files: the same result whether the text
// comes whole or cut into blocks of any size, and a store whose sequences
// cover its measures exactly once, in order.
std::string checkCsvLoader(const std::uint8_t* data, std::size_t size);

// The notes file reader on any text: a failure names the file and a line of
// the text; notes read are written back and read again the same, and placed
// on a sequence's axis with their end never before their start.
std::string checkNotesReader(const std::uint8_t* data, std::size_t size);

}  // namespace kavorn::fuzz
