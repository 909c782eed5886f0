#pragma once
// The viewer's "Comparer…" button opens the comparison window: made on first
// use as a window of the viewer's own, and told from then on which sequence
// the viewer shows, with the clock offset the analysis found for it. The two
// windows know nothing of each other; this is where they meet.

namespace kavorn {

class Prompts;
class ViewerWindow;

void offerComparison(ViewerWindow& viewer, Prompts& prompts);

}  // namespace kavorn
