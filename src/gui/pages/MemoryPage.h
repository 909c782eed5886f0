#pragma once
// "Mémoire": how full the instrument's memory is and how long it can still
// record, the memory transfer, the conversion of raw files, and the erase.

#include "core/protocol/ConfigurationReply.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kavorn {

class ColorProgress;
class ConversionGroup;
class InstrumentSession;
class Prompts;
class TransferGroup;

class MemoryPage : public QWidget {
    Q_OBJECT
public:
    MemoryPage(InstrumentSession& session, Prompts& prompts, QWidget* parent);

    void showConfiguration(const ConfigurationReply& reply);
    // Back to the idle texts after a disconnection.
    void resetDisplay();

    // The texts on screen, for the configuration report.
    QString remainingText() const;
    QString recordCountText() const;

    TransferGroup& transfer() { return *m_transfer; }
    ConversionGroup& conversion() { return *m_conversion; }

private:
    void buildControls();
    void erase();

    InstrumentSession& m_session;
    Prompts& m_prompts;

    ColorProgress* m_gauge = nullptr;
    QLabel* m_remainingLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    TransferGroup* m_transfer = nullptr;
    ConversionGroup* m_conversion = nullptr;
    QPushButton* m_eraseButton = nullptr;
};

}  // namespace kavorn
