// At start: the snapshots that ended runs left are offered once, restored, kept or discarded as
// the user says; damaged ones are reported and kept aside.
#pragma once

#include "recovery/snapshot_format.h"

#include <QString>

class TRecoveryHost;
class TSnapshotScheduler;

// What became of a snapshot's file since: "untitled", "unchanged on disk", "changed on disk
// since", "deleted from disk since", "not saved yet", "made on disk since".
QString DiskStateText(const TSnapshot& snapshot);
bool FileChangedSince(const TSnapshot& snapshot);

// Claims the snapshots of ended runs, asks, and does what the user chose.
void OfferRecovery(TRecoveryHost& host, TSnapshotScheduler& scheduler);
