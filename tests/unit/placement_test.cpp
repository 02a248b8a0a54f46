// Placement keys: what is written for which parts, and reading with defaults and centring.
#include "framework/placement.h"
#include "support/qt_printers.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {
// A settings section in memory that records the order of writes.
struct TMemoryStore {
    // Keyed by "section/key". The map sorts its keys, so the order of writes can only be seen in
    // the list below.
    QMap<QString, QString> values;
    QStringList written;
    // Both functions capture this object's address: the store returned must not be used after the
    // object is gone, nor be expected to follow a copy of it. The reader comes first, the writer
    // second, as the aggregate is filled by position.
    TPlacementStore Store() {
        return {[this](const QString& section, const QString& key, const QString& def) {
                    return values.value(section + QLatin1Char('/') + key, def);
                },
                [this](const QString& section, const QString& key, const QString& value) {
                    values.insert(section + QLatin1Char('/') + key, value);
                    written << key + QLatin1Char('=') + value;
                }};
    }
    // Seeds a value without adding to the list of writes. The section is spelled out here and has
    // to equal kSection, or the reads in the tests below would miss the seeded keys and get
    // defaults.
    void Set(const char* key, const char* value) {
        values.insert(QStringLiteral("RestoreWindows/") + QLatin1String(key), QLatin1String(value));
    }
};

const QString kSection = kRestoreWindowsSection;
const QRect kScreen(0, 0, 1000, 800);

// The four numbers of the rectangle all differ, so a swapped width and height or top and left
// shows up in the expected texts.
TPlacement sample() {
    TPlacement p;
    p.visible = false;
    p.normalBounds = QRect(10, 20, 300, 200);
    p.stayOnTop = true;
    p.windowState = pwsMaximized;
    return p;
}

TEST(WritePlacement, AllPartsInTheirOrder) {
    TMemoryStore m;
    WritePlacement(m.Store(), kSection, QStringLiteral("TQRM_FrmNotepad"), ppAll, sample());
    EXPECT_EQ(m.written, (QStringList{
                             QStringLiteral("TQRM_FrmNotepad_Visible=0"),
                             QStringLiteral("TQRM_FrmNotepad_Width=300"),
                             QStringLiteral("TQRM_FrmNotepad_Height=200"),
                             QStringLiteral("TQRM_FrmNotepad_StayOnTop=1"),
                             QStringLiteral("TQRM_FrmNotepad_Top=20"),
                             QStringLiteral("TQRM_FrmNotepad_Left=10"),
                             QStringLiteral("TQRM_FrmNotepad_WindowState=3"),
                         }));
    // The list of writes leaves out the section, so it is checked here from the part of the map
    // key before the slash.
    EXPECT_EQ(m.values.firstKey().section(QLatin1Char('/'), 0, 0), kSection);
}

TEST(WritePlacement, OnlyThePartsAsked) {
    const struct {
        const char* name;
        TPlacementParts parts;
        // The stay-on-top key needs both the position part and this flag: the "size" row has the
        // flag without the part, the second row the part without the flag, and neither writes the
        // key.
        bool withStayOnTop;
        QStringList keys;
    } rows[] = {
        {"size", ppSize, true, {QStringLiteral("P_Width=300"), QStringLiteral("P_Height=200")}},
        {"position without stay-on-top",
         ppPosition,
         false,
         {QStringLiteral("P_Top=20"), QStringLiteral("P_Left=10")}},
        {"state and visible",
         ppWindowState | ppVisible,
         true,
         {QStringLiteral("P_Visible=0"), QStringLiteral("P_WindowState=3")}},
        {"none", 0, true, {}},
    };
    for (const auto& row : rows) {
        TMemoryStore m;
        WritePlacement(m.Store(), kSection, QStringLiteral("P"), row.parts, sample(),
                       row.withStayOnTop);
        EXPECT_EQ(m.written, row.keys) << row.name;
    }
}

TEST(ReadPlacement, MissingKeysChangeNothing) {
    TMemoryStore m;
    TPlacement current = sample();
    current.windowState = pwsNormal;
    // The two flags after the current placement are the style's stay-on-top and whether the window
    // is one to be centred.
    const TPlacementRead read = ReadPlacement(m.Store(), kSection, QStringLiteral("P"), ppAll,
                                              current, false, false, kScreen);
    EXPECT_EQ(read.placement.normalBounds, current.normalBounds);
    EXPECT_EQ(read.placement.visible, current.visible);
    EXPECT_FALSE(read.placement.stayOnTop); // the style's default
    EXPECT_EQ(read.placement.windowState, pwsNormal);
    EXPECT_FALSE(read.sizeFound);
    EXPECT_FALSE(read.positionFound);
    EXPECT_FALSE(read.centred);
}

TEST(ReadPlacement, ReadsStoredValuesAndFallsBackForMalformedOnes) {
    TMemoryStore m;
    m.Set("P_Visible", "0");
    m.Set("P_Width", "640");
    // Not a number, so the height stays at the current 50, while "0x20" for the top is read as
    // hexadecimal 32 and the 7 for stay-on-top counts as true.
    m.Set("P_Height", "wide");
    m.Set("P_Top", "0x20");
    m.Set("P_Left", "-15");
    m.Set("P_StayOnTop", "7");
    m.Set("P_WindowState", "3");
    TPlacement current;
    current.normalBounds = QRect(1, 2, 100, 50);
    const TPlacementRead read = ReadPlacement(m.Store(), kSection, QStringLiteral("P"), ppAll,
                                              current, false, false, kScreen);
    EXPECT_FALSE(read.placement.visible);
    EXPECT_EQ(read.placement.normalBounds, QRect(-15, 32, 640, 50));
    EXPECT_TRUE(read.placement.stayOnTop);
    EXPECT_EQ(read.placement.windowState, pwsMaximized);
    // One usable dimension is enough: the width was read, the height was not.
    EXPECT_TRUE(read.sizeFound);
    EXPECT_TRUE(read.positionFound);
}

TEST(ReadPlacement, CentredWindowWithoutTopIsCentredForItsSize) {
    TMemoryStore m;
    m.Set("D_Width", "301");
    m.Set("D_Height", "201");
    m.Set("D_Left", "5"); // not used without a top
    TPlacement current;
    current.normalBounds = QRect(0, 0, 100, 100);
    TPlacementRead read = ReadPlacement(m.Store(), kSection, QStringLiteral("D"),
                                        ppSize | ppPosition, current, false, true, kScreen);
    EXPECT_TRUE(read.centred);
    // Centred on the 1000 by 800 screen with the stored size: (1000 - 301) / 2 = 349.5 and (800 -
    // 201) / 2 = 299.5, both with the half dropped.
    EXPECT_EQ(read.placement.normalBounds, QRect(349, 299, 301, 201));

    // A stored top is what switches centring off, and with it the stored left of 5 counts again.
    m.Set("D_Top", "40");
    read = ReadPlacement(m.Store(), kSection, QStringLiteral("D"), ppSize | ppPosition, current,
                         false, true, kScreen);
    EXPECT_FALSE(read.centred);
    EXPECT_EQ(read.placement.normalBounds, QRect(5, 40, 301, 201));
}

TEST(ReadPlacement, StayOnTopAndStateOnlyWithTheirParts) {
    TMemoryStore m;
    m.Set("P_StayOnTop", "0");
    m.Set("P_WindowState", "3");
    TPlacement current;
    current.windowState = pwsNormal;
    // Only the size is asked for, so the stored 0 for stay-on-top and 3 for the state must both be
    // passed over.
    TPlacementRead read = ReadPlacement(m.Store(), kSection, QStringLiteral("P"), ppSize, current,
                                        true, false, kScreen);
    EXPECT_TRUE(read.placement.stayOnTop) << "without ppPosition the style decides";
    EXPECT_EQ(read.placement.windowState, pwsNormal);
    // No window state has this number, so the current state is kept even though the part is asked
    // for now.
    m.Set("P_WindowState", "9");
    read = ReadPlacement(m.Store(), kSection, QStringLiteral("P"), ppAll, current, true, false,
                         kScreen);
    // With the position part included the stored 0 wins over the style's true.
    EXPECT_FALSE(read.placement.stayOnTop);
    EXPECT_EQ(read.placement.windowState, pwsNormal);
}

TEST(ReadPlacement, NoStoreReadsNothing) {
    TPlacement current;
    current.normalBounds = QRect(3, 4, 5, 6);
    // A store with neither function set has to be checked for before use; the reader then gives
    // back the current placement.
    const TPlacementRead read = ReadPlacement(TPlacementStore{}, kSection, QStringLiteral("P"),
                                              ppAll, current, false, false, kScreen);
    EXPECT_EQ(read.placement.normalBounds, current.normalBounds);
    WritePlacement(TPlacementStore{}, kSection, QStringLiteral("P"), ppAll, current); // no crash
}
} // namespace
