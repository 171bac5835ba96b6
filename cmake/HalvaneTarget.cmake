# Settings shared by every target of ours: strict Qt string handling and warnings.
function(halvane_target_settings target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_SIGNALS_SLOTS_KEYWORDS
        QT_USE_QSTRINGBUILDER)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
