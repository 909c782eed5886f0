#pragma once
// The sections of the user's guide that F1 opens, by the anchors of the
// guide's headings (docs/guide/guide.md). Each page, dialog and window says
// on itself which section is about it (setSection); F1 opens the section of
// the first one found from the widget in use up to its window.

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

// `widget` is about `section` (one of the anchors above). A window made of
// pages says again, each time another page is shown, the section of that page.
void setSection(QWidget& widget, const char* section);
void setSection(QWidget& widget, const QString& section);

// The section `widget` itself said it is about; empty when it said none.
QString sectionOf(const QWidget& widget);

// The section about `widget`: that of the first page, dialog or window
// found from it up to its window. The guide's top when none is known.
QString sectionFor(const QWidget* widget);

}  // namespace kavorn::guide
