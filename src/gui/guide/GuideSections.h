#pragma once
// The sections of the user's guide that F1 opens, by the anchors of the
// guide's headings (docs/guide/guide.md), and which window or page each
// belongs to.

class QWidget;
class QString;

namespace kavorn::guide {

inline constexpr char Top[] = "guide";
inline constexpr char Connection[] = "connexion";
inline constexpr char Windowing[] = "fenetrage";
inline constexpr char Eclipse[] = "eclipse";
inline constexpr char Acquisition[] = "acquisition";
inline constexpr char Memory[] = "memoire";
inline constexpr char Viewer[] = "visualiseur";
inline constexpr char Comparison[] = "comparaison";

// Every anchor above, for the check that the guide has them all.
inline constexpr const char* AllSections[] = {Top,         Connection, Windowing, Eclipse,
                                              Acquisition, Memory,     Viewer,    Comparison};

// The section about `widget`: that of the first page, dialog or window
// found from it up to its window; on the main window, that of the page on
// view. The guide's top when none is known.
QString sectionFor(const QWidget* widget);

}  // namespace kavorn::guide
