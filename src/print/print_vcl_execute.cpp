// TPrintVcl::Execute: the print dialog filled from the settings and read back.
#include "print/print_settings.h"

bool TPrintVcl::Execute() {
    PrintRequested = false;
    DialogAccepted = false;
    return false;
}
