// Placement keys: integers in decimal, Booleans as "0" and "1" (any other integer is true).
#include "framework/placement.h"

#include "platform/profile_file.h"

#include <optional>

namespace {
// Program-wide state behind the setters below. WritePlacement looks only at the store it is given,
// not at the writable flag.
struct TPlacementGlobals {
    TPlacementStore store;
    bool writable = true;
};

TPlacementGlobals& globals() {
    static TPlacementGlobals g;
    return g;
}

// ppAll is a bit of its own, not a mask of the others, so it must be expanded before single parts
// are tested: 1 becomes 2 + 4 + 8 + 16 = 30.
TPlacementParts expanded(TPlacementParts parts) {
    return (parts & ppAll) ? (ppSize | ppPosition | ppWindowState | ppVisible) : parts;
}

// Reads through the store; without one everything is absent.
class TKeyReader {
public:
    // Keeps references only, so the reader must not outlive the store and strings passed to it.
    TKeyReader(const TPlacementStore& store, const QString& section, const QString& prefix)
        : store_(store), section_(section), prefix_(prefix) {}
    // nullopt means that no number was read, which lets callers tell that case from a stored 0.
    std::optional<int> Integer(const char* suffix) const {
        if (!store_.read) return std::nullopt;
        int value = 0;
        const QString text = store_.read(section_, prefix_ + QLatin1String(suffix), QString());
        if (!ParseProfileInteger(text.trimmed(), &value)) return std::nullopt;
        return value;
    }
    bool Boolean(const char* suffix, bool def) const {
        const auto value = Integer(suffix);
        return value ? *value != 0 : def;
    }

private:
    const TPlacementStore& store_;
    const QString& section_;
    const QString& prefix_;
};
} // namespace

void SetPlacementStore(TPlacementStore store) {
    globals().store = std::move(store);
}

const TPlacementStore& PlacementStore() {
    return globals().store;
}

void SetPlacementWritable(bool writable) {
    globals().writable = writable;
}

bool PlacementWritable() {
    return globals().writable;
}

// Keys are the prefix plus a suffix: prefix "Main" gives "Main_Width". A store without a write
// function makes this a no-op.
void WritePlacement(const TPlacementStore& store, const QString& section, const QString& prefix,
                    TPlacementParts parts, const TPlacement& placement, bool withStayOnTop) {
    if (!store.write) return;
    parts = expanded(parts);
    auto write = [&](const char* suffix, int value) {
        store.write(section, prefix + QLatin1String(suffix), QString::number(value));
    };
    if (parts & ppVisible) write("_Visible", placement.visible ? 1 : 0);
    if (parts & ppSize) {
        write("_Width", placement.normalBounds.width());
        write("_Height", placement.normalBounds.height());
    }
    if (parts & ppPosition) {
        // Stay-on-top has no part of its own: it is written and read together with the position.
        if (withStayOnTop) write("_StayOnTop", placement.stayOnTop ? 1 : 0);
        write("_Top", placement.normalBounds.top());
        write("_Left", placement.normalBounds.left());
    }
    if (parts & ppWindowState) write("_WindowState", placement.windowState);
}

TPlacementRead ReadPlacement(const TPlacementStore& store, const QString& section,
                             const QString& prefix, TPlacementParts parts,
                             const TPlacement& current, bool styleStayOnTop, bool centred,
                             const QRect& screen) {
    parts = expanded(parts);
    const TKeyReader keys(store, section, prefix);
    TPlacementRead result;
    TPlacement& p = result.placement;
    // Starting from the current values leaves the parts not asked for unchanged, except
    // stay-on-top, which is set below in every case.
    p = current;
    if (parts & ppVisible) p.visible = keys.Boolean("_Visible", current.visible);
    if (parts & ppSize) {
        const auto width = keys.Integer("_Width");
        const auto height = keys.Integer("_Height");
        // One of the two keys is enough; the other dimension stays as it is now.
        result.sizeFound = width || height;
        p.normalBounds.setWidth(width.value_or(current.normalBounds.width()));
        p.normalBounds.setHeight(height.value_or(current.normalBounds.height()));
    }
    p.stayOnTop = styleStayOnTop;
    if (parts & ppPosition) {
        // "_Top" alone decides whether a position was stored. A "_Left" without it is ignored.
        const auto top = keys.Integer("_Top");
        if (top) {
            result.positionFound = true;
            p.normalBounds.moveTo(keys.Integer("_Left").value_or(current.normalBounds.left()),
                                  *top);
        } else if (centred) {
            result.centred = true;
            // The size was restored above, so it must be read before the position: 800 x 600 on a
            // 1920 x 1080 screen at 0,0 lands at left 560, top 240.
            const QSize size = p.normalBounds.size();
            p.normalBounds.moveTo(screen.left() + (screen.width() - size.width()) / 2,
                                  screen.top() + (screen.height() - size.height()) / 2);
        }
        p.stayOnTop = keys.Boolean("_StayOnTop", styleStayOnTop);
    }
    if (parts & ppWindowState) {
        // A missing state reads as normal too, not as the current one.
        const int state = keys.Integer("_WindowState").value_or(pwsNormal);
        const bool known = state == pwsMinimized || state == pwsNormal || state == pwsMaximized;
        p.windowState = known ? state : pwsNormal;
    }
    return result;
}

QRect KeepOnScreens(const QRect& bounds, const QList<QRect>& screens) {
    if (screens.isEmpty()) return bounds;
    QRect screen = screens.first();
    // Only a strictly larger overlap replaces the choice, so a tie keeps the earlier screen and no
    // overlap at all keeps the first.
    qint64 best = 0;
    for (const QRect& candidate : screens) {
        const QRect common = candidate.intersected(bounds);
        // Widened before multiplying, so that the area of huge bounds does not overflow int.
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > best) {
            best = area;
            screen = candidate;
        }
    }
    // Shrinking comes first; otherwise no move could bring oversized bounds wholly onto the
    // screen. QRect's right() is left + width - 1: on a screen 0 to 1919, bounds with left 1500
    // and width 800 end at 2299 and are moved to left 1120.
    QRect r(bounds.topLeft(), bounds.size().boundedTo(screen.size()));
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    if (r.left() < screen.left()) r.moveLeft(screen.left());
    if (r.top() < screen.top()) r.moveTop(screen.top());
    return r;
}
