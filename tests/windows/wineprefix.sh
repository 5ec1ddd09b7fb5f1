# Sourced by the Windows test scripts: wine_prefix PATH makes a fresh 64-bit Wine prefix at PATH
# set to Windows 10, with Wine's own fonts and the Liberation faces loaded and Arial, Arial Narrow,
# Times New Roman and Courier New mapped to their metric twins from fonts-liberation, and exports
# WINEPREFIX for it.
wine_prefix() {
    WINEPREFIX=$1
    WINEARCH=win64
    WINEDEBUG=${WINEDEBUG:--all}
    # No menu entries or file associations on the build machine, no Mono or Gecko prompts.
    WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    wine winecfg -v win10 >/dev/null 2>&1
    # A fresh prefix has none of fonts-wine's faces, and which of the system's fonts Wine finds
    # by itself depends on the machine: Wine's own faces and the Liberation ones (the metric twins
    # of Arial, Arial Narrow, Times New Roman and Courier New) go into the prefix.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    for f in /usr/share/fonts/truetype/liberation2/Liberation*.ttf \
        /usr/share/fonts/truetype/liberation/LiberationSansNarrow-*.ttf; do
        [ -f "$f" ] && cp "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial' /d 'Liberation Sans' /f \
        >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial Narrow' \
        /d 'Liberation Sans Narrow' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' \
        /d 'Liberation Serif' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' \
        /d 'Liberation Mono' /f >/dev/null 2>&1
    wineserver -w
}
