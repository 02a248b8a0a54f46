// Tidying at start-up after saves that were killed: their temporaries and safety copies.
#pragma once

#include <QStringList>

// Looks beside each of the files (the ones the program knows: history, properties store) for
// what interrupted saves left: temporaries are removed; for each safety copy the user is asked
// whether its old text should go back into the file (No keeps the copy, asked again next time).
void TidySaveLeftovers(const QStringList& files);
