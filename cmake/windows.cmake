# What the Windows (mingw-w64) build adds to the targets; included by the top-level CMakeLists
# after every target exists.

# The trainer and the updater are window programs: no console window opens beside them.
set_target_properties(TarvirUvevavaz PROPERTIES WIN32_EXECUTABLE ON)
if(TARGET TarvidErevuz)
    set_target_properties(TarvidErevuz PROPERTIES WIN32_EXECUTABLE ON)
endif()

# OpenSSL is linked statically: its Windows libraries come with it.
foreach(lib OpenSSL::Crypto OpenSSL::SSL)
    if(TARGET ${lib})
        set_property(TARGET ${lib} APPEND PROPERTY INTERFACE_LINK_LIBRARIES
            ws2_32 crypt32 bcrypt advapi32 user32 gdi32)
    endif()
endforeach()
