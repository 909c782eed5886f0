/*
 * Gives each control's Qt object name a constant, so the code that sets a name and the code that
 * searches for it share one spelling. QObject::findChild compares the whole name, with case, and a
 * misspelt one simply finds nothing. The values are plain ASCII, so they read the same as Latin-1
 * in the control builders and as UTF-8 elsewhere. A value need not be unique: "Chart" and
 * "Label_Date" each belong to two constants, and such a search has to start from the right window
 * or panel.
 */
#pragma once
// Object names of the windows' controls. The windows set them and the tests
// find the controls by them; the session's timers are in core/base/ObjectNames.h.

#include "core/base/ObjectNames.h"

namespace kavorn::names {

// Main window.
inline constexpr char MainForm[] = "Form_Base";
// Goes to the QTabWidget made in MainWindow::buildLayout. The constant and its value use different
// words, so a text search for one does not lead to the other.
inline constexpr char PageTabs[] = "PageControl_Parametres";
// A group box's client area is named after the box with this suffix.
inline constexpr char GroupClientSuffix[] = "_Client";

// Connection panel, above the pages.
inline constexpr char ConnectionPanel[] = "Panel_Connexion";
// The three constants for buttons here have two prefixes in their values, "BitBtn_" and
// "SpeedButton_"; a search by prefix has to allow for both.
inline constexpr char ConnectButton[] = "BitBtn_Connexion";
inline constexpr char ConnectionProgress[] = "ColorProgress_Connexion";
inline constexpr char ReadConfigurationButton[] = "SpeedButton_LireConfiguration";
inline constexpr char WriteConfigurationButton[] = "SpeedButton_EcrireConfiguration";
inline constexpr char PortList[] = "ComboBox_PortCom";
inline constexpr char CommentLabel[] = "Label_Commentaire";
inline constexpr char ClockLabel[] = "Label_Horloge";
inline constexpr char ClockZoneLabel[] = "Label_TU_PC";
// Same value as SequenceDateLabel in the viewer. A recursive search from an ancestor of both
// labels could return either, so start it at the connection panel.
inline constexpr char ClockDateLabel[] = "Label_Date";
// Object names belong to QObject, not QWidget, so a QTimer can carry one too. Look it up as a
// QTimer or QObject, since findChild<QWidget*> passes over it.
inline constexpr char CommentTimer[] = "Timer_Commentaire";
inline constexpr char ClockTimer[] = "Timer_Horloge";

// About page.
inline constexpr char AboutTab[] = "TabSheet_APropos";
inline constexpr char AboutPicture[] = "Image1";
inline constexpr char VersionLabel[] = "Label_Version";
inline constexpr char GuideButton[] = "Button_Guide";

// Acquisition page.
inline constexpr char AcquisitionTab[] = "TabSheet_Acquisition";
inline constexpr char ContinuousButton[] = "RadioButton_AcquisitionEnContinu";
inline constexpr char CommandedButton[] = "RadioButton_AcquisitionCommandee";
inline constexpr char OneFileBox[] = "CheckBox_AcquisitionDans1Fichier";
inline constexpr char RedButton[] = "BoutonRouge";
// This value is the beginning of the next one, "Label_DateTitre1". An exact search tells them
// apart, but an unanchored regular expression in findChildren matches both.
inline constexpr char StampTitleLabel[] = "Label_DateTitre";
inline constexpr char LightTitleLabel[] = "Label_DateTitre1";
inline constexpr char StampLabel[] = "Label_Datation";
inline constexpr char LightLabel[] = "Label_ValeurBrute";
inline constexpr char RejectedReadingsLabel[] = "Label_MesuresEcartees";
// Shares "Chart" with ViewerChart, so the type and the name together may still not settle which
// chart is meant; the starting object does.
inline constexpr char AcquisitionChart[] = "Chart";
inline constexpr char LightSeries[] = "LineSeries_Light";
inline constexpr char ClearChartButton[] = "Button_ClearGraph";
inline constexpr char MarkButton[] = "Button_Repere";

// Memory page.
inline constexpr char MemoryTab[] = "TabSheet_Memoire";
inline constexpr char MemoryGauge[] = "ColorProgress_OccupationMemoire";
inline constexpr char RemainingTimeLabel[] = "Label_ResteEnregistrementMemoire";
// Differs from the next constant by "Title" and from its value by "Titre". Swapping the two still
// compiles, because both are character arrays.
inline constexpr char RecordCountTitleLabel[] = "Label_TitreNombreEnregistrementsMemoire";
inline constexpr char RecordCountLabel[] = "Label_NombreEnregistrementsMemoire";
inline constexpr char EraseMemoryButton[] = "Button_EffacerMemoire";

// Memory page: the transfer group.
inline constexpr char TransferGroup[] = "GroupBox_TransfertMemoire";
inline constexpr char TransferFileButton[] = "Button_FichierTransfertMemoire";
inline constexpr char TransferFileLabel[] = "Label_NomFichierTransfertMemoire";
inline constexpr char TransferButton[] = "Button_TransfertMemoire";
// The start of TransferEstimateLabel's value, "Label_TransfertEstimation", so a pattern needs an
// end anchor to match this one alone.
inline constexpr char TransferStatusLabel[] = "Label_Transfert";
inline constexpr char TransferTimeLabel[] = "Label_TempsEnregistrement";
inline constexpr char TransferProgress[] = "ColorProgress_Transfert";
inline constexpr char SaveTransferButton[] = "Button_EnregistrerTransfert";
inline constexpr char TransferEstimateLabel[] = "Label_TransfertEstimation";

// Memory page: the conversion group.
inline constexpr char ConversionGroup[] = "GroupBox_Conversion";
// The file button and file label mirror the pair in the transfer group, with "Conversion" in place
// of "TransfertMemoire".
inline constexpr char ConversionFileButton[] = "Button_FichierConversion";
inline constexpr char ConversionFileLabel[] = "Label_NomFichierConversion";
inline constexpr char ConversionButton[] = "Button_Conversion";
inline constexpr char ConversionStatusLabel[] = "Label_ResteConversion";
inline constexpr char ViewButton[] = "Button_Visualiser";
inline constexpr char ConversionTimer[] = "Timer_Conversion";

// Windowing page.
inline constexpr char WindowingTab[] = "TabSheet_Fenetrage";
inline constexpr char DayButton[] = "Button_JourDesMesures";
inline constexpr char DayLabel[] = "Label_JourDesMesures";
inline constexpr char EclipseButton[] = "Button_Eclipse";
inline constexpr char StartGroup[] = "GroupBox_DebutFenetrage";
// The start and duration controls run in parallel, "DebutMesures" against "DureeMesures". When
// adding a control to one group, keep the same pattern in the other. A mix-up compiles and shows
// only when a search finds the wrong control.
inline constexpr char StartLeftArrow[] = "Arrow_GaucheDebutMesures";
inline constexpr char StartBar[] = "TrackBar_DebutMesures";
inline constexpr char StartRightArrow[] = "Arrow_DroiteDebutMesures";
inline constexpr char StartEdit[] = "Edit_DebutMesures";
// Also the beginning of ClockZoneLabel's value, "Label_TU_PC", so only a whole-name match
// separates the two.
inline constexpr char StartZoneLabel[] = "Label_TU";
inline constexpr char DurationGroup[] = "GroupBox_DureeFenetrage";
inline constexpr char DurationLeftArrow[] = "Arrow_GaucheDureeMesures";
inline constexpr char DurationBar[] = "TrackBar_DureeMesures";
inline constexpr char DurationRightArrow[] = "Arrow_DroiteDureeMesures";
inline constexpr char DurationEdit[] = "Edit_DureeMesures";
inline constexpr char EndLabel[] = "Label_FinMesures";
inline constexpr char CapacityLabel[] = "Label_CapaciteMemoire";

// Calendar dialog (the day of the measures).
inline constexpr char CalendarDialog[] = "CalendarDialog";

// Eclipse dialog.
inline constexpr char EclipseDialog[] = "Dialog_Eclipse";
inline constexpr char EclipseList[] = "ComboBox_Eclipse";
// Each coordinate has two names, an "Edit_" for the figure and a "ComboBox_" for its hemisphere.
inline constexpr char LatitudeEdit[] = "Edit_Latitude";
inline constexpr char LatitudeHemisphereBox[] = "ComboBox_HemisphereLatitude";
inline constexpr char LongitudeEdit[] = "Edit_Longitude";
inline constexpr char LongitudeHemisphereBox[] = "ComboBox_HemisphereLongitude";
inline constexpr char HeightBox[] = "SpinBox_Altitude";
inline constexpr char MarginBox[] = "SpinBox_Marge";
inline constexpr char EclipseKindLabel[] = "Label_EclipseType";
inline constexpr char EclipseMagnitudeLabel[] = "Label_EclipseMagnitude";
inline constexpr char EclipseObscurationLabel[] = "Label_EclipseObscuration";
inline constexpr char EclipseDurationLabel[] = "Label_EclipseDuree";
inline constexpr char EclipseHorizonLabel[] = "Label_EclipseHorizon";
inline constexpr char EndAtSunsetBox[] = "CheckBox_FinAuCoucher";
// Listed in the order of the events, with the maximum between the second and third contacts. The
// values follow the usual C1 to C4 numbering.
inline constexpr char FirstContactLabel[] = "Label_EclipseC1";
inline constexpr char SecondContactLabel[] = "Label_EclipseC2";
inline constexpr char MaximumLabel[] = "Label_EclipseMax";
inline constexpr char ThirdContactLabel[] = "Label_EclipseC3";
inline constexpr char FourthContactLabel[] = "Label_EclipseC4";
inline constexpr char EclipseWindowLabel[] = "Label_EclipseFenetre";
inline constexpr char EclipseCutLabel[] = "Label_EclipseCoupure";
inline constexpr char ApplyButton[] = "Button_Appliquer";
inline constexpr char CloseButton[] = "Button_Fermer";

// Viewer window: the header.
inline constexpr char ViewerForm[] = "Form_Visu";
inline constexpr char MenuPanel[] = "Panel_Menu";
inline constexpr char ReloadImage[] = "Image_Charger";
inline constexpr char SequenceLabel[] = "Label_Sequence";
inline constexpr char SequenceBox[] = "ComboBox_Sequence";
inline constexpr char WholeViewButton[] = "Button_VueComplete";
inline constexpr char PngButton[] = "Button_ExportPNG";
// Repeats the value of ClockDateLabel; begin the search at the viewer window to get this label.
inline constexpr char SequenceDateLabel[] = "Label_Date";
inline constexpr char SequenceTimeLabel[] = "Label_Time";
inline constexpr char SequenceLatitudeLabel[] = "Label_Latitude";
inline constexpr char SequenceLongitudeLabel[] = "Label_Longitude";
inline constexpr char SequenceSizeLabel[] = "Label_Size";

// Viewer window: the chart and the tools below it.
inline constexpr char ViewerChart[] = "Chart";
inline constexpr char SequenceSeries[] = "LineSerie";
inline constexpr char ToolsPanel[] = "Panel_Outils";
inline constexpr char ContactsBox[] = "CheckBox_Contacts";
inline constexpr char CsvButton[] = "Button_ExportCSV";
// Has the same ending as ImageSizeMenu's value; only "Button_" and "Menu_" keep the button and the
// menu apart.
inline constexpr char ImageButton[] = "Button_ExportImage";
inline constexpr char ImageSizeMenu[] = "Menu_ExportImage";
inline constexpr char CursorLabel[] = "Label_Curseur";
inline constexpr char AnalyseButton[] = "Button_Analyse";
inline constexpr char CompareButton[] = "Button_Comparer";

// Viewer window: the notes beside the chart.
inline constexpr char NotesPanel[] = "Panel_Notes";
// Panel, button and list all end in "Notes", so the prefix is what makes each name distinct.
inline constexpr char NotesButton[] = "Button_Notes";
inline constexpr char NotesList[] = "List_Notes";
inline constexpr char NoteIntervalButton[] = "Button_Intervalle";
inline constexpr char NoteEditButton[] = "Button_ModifierNote";
inline constexpr char NoteDeleteButton[] = "Button_SupprimerNote";
inline constexpr char NoteExcludeBox[] = "CheckBox_Exclure";
inline constexpr char NotesStateLabel[] = "Label_EtatNotes";
inline constexpr char NoteChartMenu[] = "Menu_Note";

// Comparison window: the list of sequences, the choices, the chart.
inline constexpr char CompareForm[] = "Form_Comparaison";
// The value says "Table_" where the constant says List; check the type of the control itself
// before writing a typed findChild.
inline constexpr char CompareList[] = "Table_Sequences";
inline constexpr char CompareAddShownButton[] = "Button_AjouterAffichee";
inline constexpr char CompareAddFileButton[] = "Button_AjouterFichier";
inline constexpr char CompareRemoveButton[] = "Button_Retirer";
inline constexpr char CompareAlignmentBox[] = "ComboBox_Alignement";
inline constexpr char CompareNormalisationBox[] = "ComboBox_Normalisation";
inline constexpr char CompareReferenceBox[] = "SpinBox_Reference";
inline constexpr char CompareProblemsLabel[] = "Label_Problemes";
inline constexpr char CompareProgress[] = "Progress_Chargement";
inline constexpr char CompareCancelButton[] = "Button_AnnulerChargement";
// Unlike the other two charts, this one has a value of its own, so an exact search for "Chart"
// does not return it.
inline constexpr char ComparisonChart[] = "Chart_Comparaison";
inline constexpr char CompareWholeViewButton[] = "Button_ToutVoirComparaison";
// The ending "Comparaison" separates this name and the next from the viewer's "Button_ExportCSV"
// and "Button_ExportImage".
inline constexpr char CompareCsvButton[] = "Button_ExportCSVComparaison";
inline constexpr char CompareImageButton[] = "Button_ExportImageComparaison";
inline constexpr char CompareCursorLabel[] = "Label_CurseurComparaison";

// The user's guide window.
inline constexpr char GuideForm[] = "Form_Guide";
inline constexpr char GuideBrowser[] = "TextBrowser_Guide";
// Begins with the whole of the constant above, so take care with completion: that one names the
// text browser and this one a button.
inline constexpr char GuideBrowserButton[] = "Button_OuvrirNavigateur";
inline constexpr char GuideStatusLabel[] = "Label_Guide";

}  // namespace kavorn::names
