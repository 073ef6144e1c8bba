#include "TerminationSignals.h"

// A window program on Windows has no console and gets no console signals: logoff and shutdown
// reach it as window messages, which the toolkit turns into its normal quit by itself.
void quitOnTerminationSignals(QCoreApplication &) {}
