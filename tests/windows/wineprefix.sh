# Sourced by the Windows test scripts: wine_prefix PATH makes a fresh 64-bit Wine prefix at PATH
# set to Windows 10, with Wine's own fonts loaded and Arial and Arial Narrow mapped to their
# metric twins from fonts-liberation, and exports WINEPREFIX for it.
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
    # Debian's Wine does not load fonts-wine by itself.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial' /d 'Liberation Sans' /f \
        >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial Narrow' \
        /d 'Liberation Sans Narrow' /f >/dev/null 2>&1
    wineserver -w
}
