<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>DropPrompt</name>
    <message numerus="yes">
        <source>&lt;b&gt;%n item(s)&lt;/b&gt;</source>
        <translation>
            <numerusform>&lt;b&gt;%n item&lt;/b&gt;</numerusform>
            <numerusform>&lt;b&gt;%n items&lt;/b&gt;</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ExplorerPane</name>
    <message numerus="yes">
        <source>Are you sure you want to move %n item(s) to the Trash?</source>
        <translation>
            <numerusform>Are you sure you want to move %n item(s) to the Trash?</numerusform>
            <numerusform>Are you sure you want to move %n item(s) to the Trash?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s) to %1?</source>
        <translation>
            <numerusform>Move %n item to %1?</numerusform>
            <numerusform>Move %n items to %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copy %n item(s) to %1?</source>
        <translation>
            <numerusform>Copy %n item to %1?</numerusform>
            <numerusform>Copy %n items to %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Searching… %Ln found</source>
        <translation>
            <numerusform>Searching… %Ln found</numerusform>
            <numerusform>Searching… %Ln found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln found</source>
        <translation>
            <numerusform>%Ln found</numerusform>
            <numerusform>%Ln found</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileOperationProgressDialog</name>
    <message numerus="yes">
        <source>%n second(s) left</source>
        <translation>
            <numerusform>%n second left</numerusform>
            <numerusform>%n seconds left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) left</source>
        <translation>
            <numerusform>%n minute left</numerusform>
            <numerusform>%n minutes left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln item(s), %2 copied</source>
        <translation>
            <numerusform>%1 of %Ln item, %2 copied</numerusform>
            <numerusform>%1 of %Ln items, %2 copied</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) — %2 of %3</source>
        <translation>
            <numerusform>%1 of %Ln file — %2 of %3</numerusform>
            <numerusform>%1 of %Ln files — %2 of %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FsText</name>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation>
            <numerusform>… and %n more</numerusform>
            <numerusform>… and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s)</source>
        <translation>
            <numerusform>%Ln folder</numerusform>
            <numerusform>%Ln folders</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message numerus="yes">
        <source>%1 of %Ln item(s)</source>
        <translation>
            <numerusform>%1 of %Ln item</numerusform>
            <numerusform>%1 of %Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selected, %1</source>
        <translation>
            <numerusform>%Ln selected, %1</numerusform>
            <numerusform>%Ln selected, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selected</source>
        <translation>
            <numerusform>%Ln selected</numerusform>
            <numerusform>%Ln selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UndoStack</name>
    <message numerus="yes">
        <source>Moved %n copies to the Trash</source>
        <translation>
            <numerusform>Moved %n copy to the Trash</numerusform>
            <numerusform>Moved %n copies to the Trash</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put %n item(s) back from the Trash</source>
        <translation>
            <numerusform>Put %n item back from the Trash</numerusform>
            <numerusform>Put %n items back from the Trash</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n item(s) back to %1</source>
        <translation>
            <numerusform>Moved %n item back to %1</numerusform>
            <numerusform>Moved %n items back to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n item(s) back</source>
        <translation>
            <numerusform>Moved %n item back</numerusform>
            <numerusform>Moved %n items back</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Copy of %n Item(s)</source>
        <translation>
            <numerusform>Undo Copy of %n Item</numerusform>
            <numerusform>Undo Copy of %n Items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Move of %n Item(s)</source>
        <translation>
            <numerusform>Undo Move of %n Item</numerusform>
            <numerusform>Undo Move of %n Items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) stay where they are:</source>
        <translation>
            <numerusform>One item stays where it is:</numerusform>
            <numerusform>%n items stay where they are:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation>
            <numerusform>… and %n more</numerusform>
            <numerusform>… and %n more</numerusform>
        </translation>
    </message>
</context>
</TS>
