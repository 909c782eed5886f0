#pragma once
// The protocol's waits last seconds on a real line: a probe pass, the quiet
// that ends a transfer, the silence that says a transfer or a stream has
// stopped. The end-to-end tests of the programs shorten them all alike with
// the environment variable KAVORN_TEST_PACE, a share between 0.01 and 1, so
// that a suite does not spend minutes waiting for nothing. Unset, or any
// other value, the real waits hold: nothing can make them longer.

#include <QtGlobal>

namespace kavorn {

// The share the waits are cut to: 1 unless the tests asked for less.
double testPace();

// `ms` at the tests' pace, never below one millisecond.
qint64 paced(qint64 ms);

}  // namespace kavorn
