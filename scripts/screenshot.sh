#!/usr/bin/env bash
# Starts the loopback broker and the terminal pointed at it on a virtual X display, saves the
# login window, logs in as the sample user and saves the main window with each table of its
# positions panel, the watchlist as a table of every column and as cards, the trade ticket in
# both modes, the instrument detail window and a delivery receipt on screen and printed, the
# settings window with each of its sheets, the logout question and the lost connection's alert,
# the demo registration (form and result), the deposit, online payment, withdrawal (form and
# confirmation) and funds history windows and the accounts table, the account statement's tabs
# of both accounts and its printed first and second pages, the
# login and main windows in Chinese, Arabic and
# Russian, the main window's mini charts in both themes, its one-minute chart alone and the
# ticket's chart, and the main window as a trader meets it (the lock screen's wait, a lost
# connection and a ticket opened after it, the largest font size,
# the dark theme's menus, 1024 x 700 and 800 x 500, the symbol chooser), the news pane (an RSS 0.91
# feed) and the resources popover, a chart window with its indicators (and one in Arabic with
# MACD) and the main window's pie in both views,
# the chat window and its recent conversations and transcript, the broker's notices in English and
# Arabic, the margin call's banner in English and Arabic, a locked desk with a trade confirmation's
# banner and one locked from in front of a confirmation alert, the Windows menu with its keys, the
# application menu, the ticket and the funds windows in Russian, Chinese and Arabic, the Windows
# menu in Nepali, a ticket order with its confirmation in front in English and Arabic, the
# confirmation alert grown to its whole list by ten executions, the deposit request opened in
# front of the ticket, the ticket opened on a screen of 1024 x 600, the alert of orders a logout
# left unanswered in Russian on a screen of 800 x 600, as PNGs under build/screenshots/ (not
# part of CI).
#   usage: scripts/screenshot.sh [build-dir] [seconds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
. "$root/scripts/loopback-broker.sh"
wait_s="${2:-3}"
app="$build/src/app/trading-terminal"
broker="$build/tools/loopback-broker/loopback-broker"
out="$build/screenshots"
for program in "$app" "$broker"; do
  [ -x "$program" ] || { echo "build the project first: $program not found"; exit 1; }
done
mkdir -p "$out"

# Settings of this run live in a throw-away home, so the user's own are never touched.
home="$(mktemp -d)"
trap 'stop_broker; rm -rf "$home"' EXIT
start_broker "$build" "$home/broker.log"
# The sample user watches instruments of every type, in the order a trader would set them.
mkdir -p "$home/.config/TradeTerminal"
printf '[General]\ndemo=EURUSD, USDJPY, XAUUSD, CL, NG, US500, DE40\n' > "$home/.config/TradeTerminal/TradeTerminal.conf"

xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  bash -c '
    app="$0"; port="$1"; wait_s="$2"; out="$3"
    "$app" --server 127.0.0.1 --port "$port" --user demo & pid=$!
    sleep "$wait_s"
    import -window root "$out/login.png"
    # Log in as a user would: the password, then Return.
    window="$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool type --delay 20 "demo"
    xdotool key Return
    sleep "$wait_s"
    import -window root "$out/main.png"
    # The watchlist as cards: its second tab, then back to the table.
    xdotool mousemove 108 61 click 1
    sleep 1.5
    import -window root "$out/watchlist-cards.png"
    xdotool mousemove 40 61 click 1
    sleep 0.5
    # The positions panel: Ctrl+Tab from inside each table (a click below its rows) to the next.
    for table in pending settled cancelled executed journal; do
      xdotool mousemove 900 700 click 1
      sleep 0.5
      xdotool key ctrl+Tab
      sleep 1
      import -window root "$out/main-$table.png"
    done
    # The trade ticket (F9) with both drawers open (Ctrl+D depth, Ctrl+M multi-account), in
    # instant mode and then in order mode (Ctrl+2).
    xdotool key F9
    sleep "$wait_s"
    ticket="$(xdotool search --sync --onlyvisible --name "Trade Ticket" | head -1)"
    xdotool windowfocus --sync "$ticket" 2>/dev/null || true
    xdotool key --window "$ticket" ctrl+d
    xdotool key --window "$ticket" ctrl+m
    sleep "$wait_s"
    import -window "$ticket" "$out/ticket-instant.png"
    xdotool key --window "$ticket" ctrl+2
    sleep "$wait_s"
    import -window "$ticket" "$out/ticket-order.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' "$app" "$broker_port" "$wait_s" "$out"

# The login window and the main window in Chinese, Arabic and Russian, each in a home of its own
# whose stored language ("LanguageKey") is that one.
for language in "1 zh-Hans" "5 ar" "6 ru"; do
  read -r index folder <<<"$language"
  lhome="$home/lang-$folder"
  mkdir -p "$lhome/.config/TradeTerminal"
  printf '[General]\ndemo=EURUSD, USDJPY, XAUUSD, CL, NG, US500, DE40\nLanguageKey=%s\n' "$index" \
    > "$lhome/.config/TradeTerminal/TradeTerminal.conf"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$lhome" XDG_CONFIG_HOME="$lhome/.config" \
    bash -c '
      app="$0"; port="$1"; wait_s="$2"; out="$3"; folder="$4"
      "$app" --server 127.0.0.1 --port "$port" --user demo & pid=$!
      sleep "$wait_s"
      import -window root "$out/login-$folder.png"
      window="$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)"
      xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
      xdotool type --delay 20 "demo"
      xdotool key Return
      sleep "$wait_s"
      import -window root "$out/main-$folder.png"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    ' "$app" "$broker_port" "$wait_s" "$out" "$folder"
done

# The watchlist table with every column in view, the instrument detail window, a delivery
# receipt and its printed page, the sheets of the positions panel, the settings window with its
# sheets, two alerts and the demo registration: the window tests that drive them against a
# broker of their own save them when asked.
gui_tests="$build/tests/test_gui"
if [ -x "$gui_tests" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" \
    --gtest_filter='DetailOverLoopback.SavesScreenshotsWhenAsked:SheetsOverLoopback.SavesScreenshotsWhenAsked:SettingsOverLoopback.SavesScreenshotsWhenAsked:DemoRegistration.SavesScreenshotsWhenAsked' >/dev/null
  # A run of its own, in a home of its own: after the pictures above, a login in the same program
  # meets the connection-failure alert.
  mkdir -p "$home/watchlist"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/watchlist" XDG_CONFIG_HOME="$home/watchlist/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='WatchlistOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The main window's four mini charts in both themes and the ticket's chart, in a home of
  # their own too.
  mkdir -p "$home/charts"
  xvfb-run -a -s "-screen 0 1600x1000x24" env HOME="$home/charts" XDG_CONFIG_HOME="$home/charts/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='ChartOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # A chart window with SMA, Bollinger bands and MACD, its indicator panel, the main window's pie in
  # both views and an Arabic chart window with MACD, in a home of their own.
  mkdir -p "$home/chartwindow"
  xvfb-run -a -s "-screen 0 1600x1000x24" env HOME="$home/chartwindow" XDG_CONFIG_HOME="$home/chartwindow/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='ChartWindowOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The trader's views of the main window (the lock screen's wait, a lost connection, the
  # largest font size, the dark theme's menus, small windows, the symbol chooser), in a home of
  # their own.
  mkdir -p "$home/views"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/views" XDG_CONFIG_HOME="$home/views/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='TraderViews.SavesScreenshotsWhenAsked' >/dev/null
  # The deposit (bank transfer and online payment), withdrawal and history windows and the
  # main window's accounts table, in a home of their own.
  mkdir -p "$home/funds"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/funds" XDG_CONFIG_HOME="$home/funds/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='FundsOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The news pane with an RSS 0.91 feed and the resources popover, in a home of their own.
  mkdir -p "$home/resources"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/resources" XDG_CONFIG_HOME="$home/resources/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='ResourcesOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The account statement's two tabs and its printed first page, in a home of their own.
  mkdir -p "$home/statement"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/statement" XDG_CONFIG_HOME="$home/statement/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='StatementOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The chat window with a conversation, the recent conversations and a transcript, in a home of
  # their own.
  mkdir -p "$home/chat"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/chat" XDG_CONFIG_HOME="$home/chat/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='ChatOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The messages window of the broker's notices and one notice, in English and in Arabic, in a home
  # of their own.
  mkdir -p "$home/notices"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/notices" XDG_CONFIG_HOME="$home/notices/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='NoticesOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The margin call's banner in English and in Arabic, and a locked desk with a trade
  # confirmation's banner and one locked from in front of a confirmation alert, in a home of their
  # own.
  mkdir -p "$home/banners"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/banners" XDG_CONFIG_HOME="$home/banners/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" \
    --gtest_filter='BannersOverLoopback.SavesScreenshotsWhenAsked:LockedBannersOverLoopback.SavesScreenshotsWhenAsked' >/dev/null
  # The Windows menu with its keys, the application menu, the ticket and the funds windows in Russian, Chinese and Arabic, and
  # the Windows menu in Nepali, in a home of their own.
  mkdir -p "$home/languages"
  xvfb-run -a -s "-screen 0 1280x800x24" env HOME="$home/languages" XDG_CONFIG_HOME="$home/languages/.config" QT_QPA_PLATFORM=xcb \
    TT_SCREENSHOT_DIR="$out" "$gui_tests" --gtest_filter='KeyboardOverLoopback.Saves*' >/dev/null
  # A ticket order with its confirmation in front of the ticket, in English and in Arabic, and the
  # confirmation alert grown to its whole list, and the deposit request opened in front of the
  # ticket, under the window manager that stacks and places them, in a home of their own.
  mkdir -p "$home/ticket-confirmation"
  env HOME="$home/ticket-confirmation" XDG_CONFIG_HOME="$home/ticket-confirmation/.config" TT_SCREENSHOT_DIR="$out" \
    bash "$root/tests/gui/under-window-manager.sh" "$gui_tests" \
    --gtest_filter='TicketConfirmationScreenshots.*:WindowOverTicketScreenshots.*' >/dev/null
  # The alert of 25 orders a logout left unanswered, in Russian, on a screen of 800 x 600, under the
  # window manager, in a home of its own.
  mkdir -p "$home/orders-alert"
  env HOME="$home/orders-alert" XDG_CONFIG_HOME="$home/orders-alert/.config" TT_SCREENSHOT_DIR="$out" TT_SCREEN_SIZE=800x600 \
    bash "$root/tests/gui/under-window-manager.sh" "$gui_tests" --gtest_filter='OrdersAlertScreenshots.*' >/dev/null
  # The ticket as it opens over the main window on a screen of 1024 x 600, in a home of its own.
  mkdir -p "$home/ticket-small"
  env HOME="$home/ticket-small" XDG_CONFIG_HOME="$home/ticket-small/.config" TT_SCREENSHOT_DIR="$out" TT_SCREEN_SIZE=1024x600 \
    bash "$root/tests/gui/under-window-manager.sh" "$gui_tests" --gtest_filter='TicketOnScreenScreenshots.*' >/dev/null
  pdftoppm -png -r 90 -singlefile "$out/delivery-receipt.pdf" "$out/delivery-receipt-print"
  pdftoppm -png -r 90 -singlefile "$out/statement-print.pdf" "$out/statement-print"
  pdftoppm -png -r 90 -f 2 -l 2 -singlefile "$out/statement-print.pdf" "$out/statement-print-page2"
fi
echo "saved: $(ls "$out"/*.png | tr "\n" " ")"
