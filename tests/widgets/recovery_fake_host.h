// A stand-in for the main window in the recovery tests: documents as plain values.
#pragma once

#include "recovery/recovery_host.h"

#include <QWidget>

#include <map>

struct TFakeDocument {
    bool modified = false;
    TSnapshot snapshot; // what the page holds
};

class TFakeRecoveryHost : public TRecoveryHost {
public:
    std::map<int, TFakeDocument> documents;
    std::vector<TSnapshot> restored;
    int checks = 0;
    QStringList failures; // what the user was told about snapshots that failed
    qint64 maxBytes = 1 << 20;
    QWidget parent;

    QWidget* DialogParent() override { return &parent; }
    std::vector<int> Documents() const override {
        std::vector<int> ids;
        for (const auto& [id, d] : documents)
            ids.push_back(id);
        return ids;
    }
    bool Modified(int document) const override { return documents.at(document).modified; }
    qint64 TextBytes(int document) const override {
        return documents.at(document).snapshot.text.size();
    }
    TSnapshot Snapshot(int document) const override {
        TSnapshot s = documents.at(document).snapshot;
        s.text.clear(); // the text is read through Text
        return s;
    }
    // Cut in the middle, as an editor's text may be (a cut inside a character included).
    std::array<QByteArrayView, 2> Text(int document) const override {
        const QByteArrayView text = documents.at(document).snapshot.text;
        return {text.first(text.size() / 2), text.sliced(text.size() / 2)};
    }
    qint64 MaxSnapshotBytes() const override { return maxBytes; }
    int RestoreDocument(const TSnapshot& snapshot) override {
        restored.push_back(snapshot);
        const int id = 100 + int(restored.size());
        documents[id] = {true, snapshot};
        return id;
    }
    void CheckFilesOnDisk() override { ++checks; }
    void SnapshotsFailed(const QString& error) override { failures << error; }
};
