<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DropPrompt</name>
    <message>
        <source>File Operation</source>
        <translation>Dateivorgang</translation>
    </message>
    <message>
        <source>How would you like to handle %1?</source>
        <translation>Was soll mit %1 geschehen?</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;From:&lt;/b&gt; &lt;code style=&apos;color: #666;&apos;&gt;%1&lt;/code&gt;&lt;/p&gt;&lt;p&gt;&lt;b&gt;To:&lt;/b&gt; &lt;code style=&apos;color: #007aff;&apos;&gt;%2&lt;/code&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Von:&lt;/b&gt; &lt;code style=&apos;color: #666;&apos;&gt;%1&lt;/code&gt;&lt;/p&gt;&lt;p&gt;&lt;b&gt;Nach:&lt;/b&gt; &lt;code style=&apos;color: #007aff;&apos;&gt;%2&lt;/code&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>No / Cancel</source>
        <translation>Nein / Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;%n item(s)&lt;/b&gt;</source>
        <translation>
            <numerusform>&lt;b&gt;%n Objekt&lt;/b&gt;</numerusform>
            <numerusform>&lt;b&gt;%n Objekte&lt;/b&gt;</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DropTransfer</name>
    <message>
        <source>Moving</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Copying</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not move %1:
%2</source>
        <translation>%1 konnte nicht verschoben werden:
%2</translation>
    </message>
    <message>
        <source>Could not copy %1:
%2</source>
        <translation>%1 konnte nicht kopiert werden:
%2</translation>
    </message>
</context>
<context>
    <name>ExplorerPane</name>
    <message>
        <source>Switch to Matrix View</source>
        <translation>Zur Matrixansicht wechseln</translation>
    </message>
    <message>
        <source>Switch to Ordered List View</source>
        <translation>Zur geordneten Listenansicht wechseln</translation>
    </message>
    <message>
        <source>Switch to Detailed List View</source>
        <translation>Zur Detailansicht wechseln</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Copy to Other Pane</source>
        <translation>In den anderen Bereich kopieren</translation>
    </message>
    <message>
        <source>Move to Other Pane</source>
        <translation>In den anderen Bereich verschieben</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Address...</source>
        <translation>Adresse …</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Suchen …</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Rec.</source>
        <translation>Rek.</translation>
    </message>
    <message>
        <source>Recursive search (all subfolders)</source>
        <translation>Rekursive Suche (alle Unterordner)</translation>
    </message>
    <message>
        <source>Recursive search</source>
        <translation>Rekursive Suche</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Detailed view</source>
        <translation>Detailansicht</translation>
    </message>
    <message>
        <source>Matrix view</source>
        <translation>Matrixansicht</translation>
    </message>
    <message>
        <source>Ordered view</source>
        <translation>Geordnete Ansicht</translation>
    </message>
    <message>
        <source>Rename Failed</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to rename items in this folder.</source>
        <translation>Sie haben keine Berechtigung, Objekte in diesem Ordner umzubenennen.</translation>
    </message>
    <message>
        <source>Paste Error</source>
        <translation>Fehler beim Einfügen</translation>
    </message>
    <message>
        <source>Permission denied for this folder.</source>
        <translation>Keine Berechtigung für diesen Ordner.</translation>
    </message>
    <message>
        <source>Moving</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Pasting</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Failed to move %1:
%2</source>
        <translation>%1 konnte nicht verschoben werden:
%2</translation>
    </message>
    <message>
        <source>Failed to paste %1:
%2</source>
        <translation>%1 konnte nicht eingefügt werden:
%2</translation>
    </message>
    <message>
        <source>Could not create folder:
%1</source>
        <translation>Der Ordner konnte nicht erstellt werden:
%1</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to move %n item(s) to the Trash?</source>
        <translation>
            <numerusform>Möchten Sie %n Objekt wirklich in den Papierkorb verschieben?</numerusform>
            <numerusform>Möchten Sie %n Objekte wirklich in den Papierkorb verschieben?</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to move &apos;%1&apos; to the Trash?</source>
        <translation>Möchten Sie „%1“ wirklich in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>Delete Failed</source>
        <translation>Löschen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Could not move %1 to Trash.
%2</source>
        <translation>%1 konnte nicht in den Papierkorb verschoben werden.
%2</translation>
    </message>
    <message>
        <source>The items are already in this folder.</source>
        <translation>Die Objekte liegen bereits in diesem Ordner.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Show Hidden Files</source>
        <translation>Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Calculate Size</source>
        <translation>Größe berechnen</translation>
    </message>
    <message>
        <source>Select Matching…</source>
        <translation>Passende auswählen …</translation>
    </message>
    <message>
        <source>Open Terminal Here</source>
        <translation>Terminal hier öffnen</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message>
        <source>These items were not found, so they were not moved:
%1</source>
        <translation>Diese Objekte wurden nicht gefunden und daher nicht verschoben:
%1</translation>
    </message>
    <message>
        <source>Moving to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Counting… %1</source>
        <translation>Wird gezählt … %1</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>mindestens %1</translation>
    </message>
    <message>
        <source>Nothing is selected.</source>
        <translation>Nichts ist ausgewählt.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Öffnen fehlgeschlagen</translation>
    </message>
    <message>
        <source>No application is set up to open &apos;%1&apos;.</source>
        <translation>Für „%1“ ist kein Programm zum Öffnen eingerichtet.</translation>
    </message>
    <message>
        <source>Select Matching</source>
        <translation>Passende auswählen</translation>
    </message>
    <message>
        <source>Select the items whose names match (for example *.jpg):</source>
        <translation>Die Objekte auswählen, deren Namen passen (zum Beispiel *.jpg):</translation>
    </message>
    <message>
        <source>Open Terminal Failed</source>
        <translation>Terminal konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Could not start %1.</source>
        <translation>%1 konnte nicht gestartet werden.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s) to %1?</source>
        <translation>
            <numerusform>%n Objekt nach %1 verschieben?</numerusform>
            <numerusform>%n Objekte nach %1 verschieben?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copy %n item(s) to %1?</source>
        <translation>
            <numerusform>%n Objekt nach %1 kopieren?</numerusform>
            <numerusform>%n Objekte nach %1 kopieren?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Searching… %Ln found</source>
        <translation>
            <numerusform>Suche läuft … %Ln gefunden</numerusform>
            <numerusform>Suche läuft … %Ln gefunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln found</source>
        <translation>
            <numerusform>%Ln gefunden</numerusform>
            <numerusform>%Ln gefunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileOperationProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>Noch %1 h %2 min</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Wird abgebrochen …</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) left</source>
        <translation>
            <numerusform>Noch %n Sekunde</numerusform>
            <numerusform>Noch %n Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) left</source>
        <translation>
            <numerusform>Noch %n Minute</numerusform>
            <numerusform>Noch %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln item(s), %2 copied</source>
        <translation>
            <numerusform>%1 von %Ln Objekt, %2 kopiert</numerusform>
            <numerusform>%1 von %Ln Objekten, %2 kopiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) — %2 of %3</source>
        <translation>
            <numerusform>%1 von %Ln Datei – %2 von %3</numerusform>
            <numerusform>%1 von %Ln Dateien – %2 von %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FolderNotice</name>
    <message>
        <source>You don&apos;t have permission to see the contents of this folder.</source>
        <translation>Sie haben keine Berechtigung, den Inhalt dieses Ordners zu sehen.</translation>
    </message>
    <message>
        <source>This folder no longer exists.</source>
        <translation>Dieser Ordner existiert nicht mehr.</translation>
    </message>
    <message>
        <source>The contents of this folder cannot be read: %1</source>
        <translation>Der Inhalt dieses Ordners kann nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>FsText</name>
    <message>
        <source>cannot move a folder into itself</source>
        <translation>ein Ordner kann nicht in sich selbst verschoben werden</translation>
    </message>
    <message>
        <source>a link that leads back into a folder being copied; it was not followed</source>
        <translation>eine Verknüpfung, die zurück in einen gerade kopierten Ordner führt; ihr wurde nicht gefolgt</translation>
    </message>
    <message>
        <source>copied, but its permissions could not be kept</source>
        <translation>kopiert, aber die Zugriffsrechte konnten nicht übernommen werden</translation>
    </message>
    <message>
        <source>copied, but its times could not be kept</source>
        <translation>kopiert, aber die Zeitstempel konnten nicht übernommen werden</translation>
    </message>
    <message>
        <source>copied, but its group could not be kept</source>
        <translation>kopiert, aber die Gruppe konnte nicht übernommen werden</translation>
    </message>
    <message>
        <source>copied, but its extended attributes could not be kept</source>
        <translation>kopiert, aber die erweiterten Attribute konnten nicht übernommen werden</translation>
    </message>
    <message>
        <source>copied, but its access control list could not be kept; it has only the permissions that the list gave everyone</source>
        <translation>kopiert, aber die Zugriffssteuerungsliste konnte nicht übernommen werden; die Kopie hat nur die Rechte, die die Liste allen gab</translation>
    </message>
    <message>
        <source>another volume is mounted here; it was left in place</source>
        <translation>hier ist ein anderes Laufwerk eingehängt; es blieb, wo es war</translation>
    </message>
    <message>
        <source>appeared or changed while it was being moved; it was left in place</source>
        <translation>ist während des Verschiebens entstanden oder hat sich geändert; es blieb, wo es war</translation>
    </message>
    <message>
        <source>was moved or replaced while it was being worked on; it was left alone</source>
        <translation>wurde während der Arbeit daran verschoben oder ersetzt; es blieb unberührt</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8 and could be taken for another; rename it first</source>
        <translation>der Name ist kein gültiges UTF-8 und könnte mit einem anderen verwechselt werden; benennen Sie es zuerst um</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Nothing was moved: %1 is as it was, and what had been copied to %2 was removed again.</source>
        <translation>Nichts wurde verschoben: %1 ist unverändert, und was schon nach %2 kopiert war, wurde wieder entfernt.</translation>
    </message>
    <message>
        <source>Nothing was moved: %1 is as it was, but part of the copy stays at %2.</source>
        <translation>Nichts wurde verschoben: %1 ist unverändert, aber ein Teil der Kopie bleibt in %2.</translation>
    </message>
    <message>
        <source>The item now exists in both places: it was copied whole to %1, but %2 could not be removed whole.</source>
        <translation>Das Objekt existiert jetzt an beiden Orten: Es wurde vollständig nach %1 kopiert, aber %2 konnte nicht vollständig entfernt werden.</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1-Datei</translation>
    </message>
    <message>
        <source>A name cannot be empty.</source>
        <translation>Ein Name darf nicht leer sein.</translation>
    </message>
    <message>
        <source>A name cannot contain &apos;/&apos;.</source>
        <translation>Ein Name darf kein „/“ enthalten.</translation>
    </message>
    <message>
        <source>A name cannot be &apos;.&apos; or &apos;..&apos;.</source>
        <translation>Ein Name darf nicht „.“ oder „..“ sein.</translation>
    </message>
    <message>
        <source>A name cannot contain the character &apos;\x00&apos;.</source>
        <translation>Ein Name darf das Zeichen „\x00“ nicht enthalten.</translation>
    </message>
    <message>
        <source>A file named &apos;%1&apos; already exists.</source>
        <translation>Eine Datei namens „%1“ existiert bereits.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be renamed here: its name is not valid UTF-8 and reads like another item&apos;s.</source>
        <translation>„%1“ kann hier nicht umbenannt werden: Sein Name ist kein gültiges UTF-8 und liest sich wie der eines anderen Objekts.</translation>
    </message>
    <message>
        <source>Could not rename &apos;%1&apos; to &apos;%2&apos;: %3</source>
        <translation>„%1“ konnte nicht in „%2“ umbenannt werden: %3</translation>
    </message>
    <message>
        <source>copied, but these extended attributes could not be kept: %1</source>
        <translation>kopiert, aber diese erweiterten Attribute konnten nicht übernommen werden: %1</translation>
    </message>
    <message>
        <source>became shorter while it was being copied; the copy was not kept</source>
        <translation>wurde während des Kopierens kürzer; die Kopie wurde nicht behalten</translation>
    </message>
    <message>
        <source>The copy was not finished, and part of it stays at %1.</source>
        <translation>Die Kopie wurde nicht fertig, und ein Teil davon bleibt unter %1.</translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation>
            <numerusform>… und %n weiteres</numerusform>
            <numerusform>… und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoadingCover</name>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen …</translation>
    </message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message>
        <source>Properties - %1</source>
        <translation>Eigenschaften - %1</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Erstellt:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Geändert:</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Attributes:</source>
        <translation>Attribute:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>PB</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Eigentümer:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Gruppe:</translation>
    </message>
    <message>
        <source>Permissions:</source>
        <translation>Berechtigungen:</translation>
    </message>
    <message>
        <source>Contents:</source>
        <translation>Inhalt:</translation>
    </message>
    <message>
        <source>%1, %2 — %3</source>
        <translation>%1, %2 — %3</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>mindestens %1</translation>
    </message>
    <message>
        <source>Counting… %1</source>
        <translation>Wird gezählt … %1</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lesen</translation>
    </message>
    <message>
        <source>write</source>
        <translation>schreiben</translation>
    </message>
    <message>
        <source>execute</source>
        <translation>ausführen</translation>
    </message>
    <message>
        <source>no access</source>
        <translation>kein Zugriff</translation>
    </message>
    <message>
        <source>%1 (owner: %2; group: %3; others: %4)</source>
        <translation>%1 (Eigentümer: %2; Gruppe: %3; andere: %4)</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s)</source>
        <translation>
            <numerusform>%Ln Ordner</numerusform>
            <numerusform>%Ln Ordner</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RenameDelegate</name>
    <message>
        <source>Rename Failed</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>SearchResultsModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>%1px</source>
        <translation>%1 px</translation>
    </message>
    <message>
        <source>%1pt</source>
        <translation>%1 pt</translation>
    </message>
    <message>
        <source>Global Settings</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>UI Color Theme:</source>
        <translation>Farbschema:</translation>
    </message>
    <message>
        <source>Icon Size</source>
        <translation>Symbolgröße</translation>
    </message>
    <message>
        <source>Icon Size:</source>
        <translation>Symbolgröße:</translation>
    </message>
    <message>
        <source>Font Family:</source>
        <translation>Schriftart:</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>Schriftgröße:</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>Farbe wählen</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>Font Color:</source>
        <translation>Schriftfarbe:</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <source>Show File Extensions</source>
        <translation>Dateiendungen anzeigen</translation>
    </message>
    <message>
        <source>General:</source>
        <translation>Allgemein:</translation>
    </message>
    <message>
        <source>Always Load Home on Startup</source>
        <translation>Beim Start immer den persönlichen Ordner zeigen</translation>
    </message>
    <message>
        <source>Startup:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Save &amp;&amp; Close</source>
        <translation>Speichern &amp;&amp; schließen</translation>
    </message>
    <message>
        <source>Select Font Color</source>
        <translation>Schriftfarbe wählen</translation>
    </message>
    <message>
        <source>Keep Folders on Top</source>
        <translation>Ordner zuerst anzeigen</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>%1 available</source>
        <translation>%1 verfügbar</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln item(s)</source>
        <translation>
            <numerusform>%1 von %Ln Objekt</numerusform>
            <numerusform>%1 von %Ln Objekten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln Objekt</numerusform>
            <numerusform>%Ln Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selected, %1</source>
        <translation>
            <numerusform>%Ln ausgewählt, %1</numerusform>
            <numerusform>%Ln ausgewählt, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selected</source>
        <translation>
            <numerusform>%Ln ausgewählt</numerusform>
            <numerusform>%Ln ausgewählt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Terminal</name>
    <message>
        <source>No terminal program was found: install one that provides x-terminal-emulator, or name one in the TERMINAL environment variable.</source>
        <translation>Es wurde kein Terminalprogramm gefunden: Installieren Sie eines, das x-terminal-emulator bereitstellt, oder nennen Sie eines in der Umgebungsvariablen TERMINAL.</translation>
    </message>
</context>
<context>
    <name>UndoStack</name>
    <message>
        <source>the Trash</source>
        <translation>dem Papierkorb</translation>
    </message>
    <message>
        <source>%1 could not be taken back.</source>
        <translation>%1 konnte nicht zurückgenommen werden.</translation>
    </message>
    <message>
        <source>%1 was changed after it was copied: it stays in %2.</source>
        <translation>%1 wurde nach dem Kopieren geändert: Es bleibt in %2.</translation>
    </message>
    <message>
        <source>%1 was changed after it was moved: it stays in %2.</source>
        <translation>%1 wurde nach dem Verschieben geändert: Es bleibt in %2.</translation>
    </message>
    <message>
        <source>%1 was changed after it was renamed: it keeps its name.</source>
        <translation>%1 wurde nach dem Umbenennen geändert: Es behält seinen Namen.</translation>
    </message>
    <message>
        <source>%1 is no longer the folder that was made: it stays in %2.</source>
        <translation>%1 ist nicht mehr der angelegte Ordner: Er bleibt in %2.</translation>
    </message>
    <message>
        <source>%1 was changed in the Trash: it stays there.</source>
        <translation>%1 wurde im Papierkorb geändert: Es bleibt dort.</translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash: it cannot be put back.</source>
        <translation>%1 ist nicht mehr im Papierkorb: Es kann nicht zurückgelegt werden.</translation>
    </message>
    <message>
        <source>%1 is no longer in %2: there is nothing to take back.</source>
        <translation>%1 ist nicht mehr in %2: Es gibt nichts zurückzunehmen.</translation>
    </message>
    <message>
        <source>%1 exists in %2 again: the item stays in %3, nothing was replaced.</source>
        <translation>%1 gibt es in %2 wieder: Das Objekt bleibt in %3, nichts wurde ersetzt.</translation>
    </message>
    <message>
        <source>%1 is no longer empty: it stays in %2.</source>
        <translation>%1 ist nicht mehr leer: Er bleibt in %2.</translation>
    </message>
    <message>
        <source>%1 cannot go back: its folder %2 is gone. It stays in %3.</source>
        <translation>%1 kann nicht zurück: Sein Ordner %2 existiert nicht mehr. Es bleibt in %3.</translation>
    </message>
    <message>
        <source>%1 could not be taken back: %2</source>
        <translation>%1 konnte nicht zurückgenommen werden: %2</translation>
    </message>
    <message>
        <source>Renamed %1 back to %2</source>
        <translation>%1 wieder in %2 umbenannt</translation>
    </message>
    <message>
        <source>Removed the new folder %1</source>
        <translation>Den neuen Ordner %1 entfernt</translation>
    </message>
    <message>
        <source>Moved the copy %1 to the Trash</source>
        <translation>Die Kopie %1 in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>Put %1 back from the Trash</source>
        <translation>%1 aus dem Papierkorb zurückgelegt</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo Rename</source>
        <translation>Umbenennen rückgängig machen</translation>
    </message>
    <message>
        <source>Undo New Folder</source>
        <translation>Neuen Ordner rückgängig machen</translation>
    </message>
    <message>
        <source>Undo Move to Trash</source>
        <translation>In den Papierkorb verschieben rückgängig machen</translation>
    </message>
    <message>
        <source>Undoing</source>
        <translation>Wird rückgängig gemacht</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash</source>
        <translation>
            <numerusform>%n Kopie in den Papierkorb verschoben</numerusform>
            <numerusform>%n Kopien in den Papierkorb verschoben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put %n item(s) back from the Trash</source>
        <translation>
            <numerusform>%n Objekt aus dem Papierkorb zurückgelegt</numerusform>
            <numerusform>%n Objekte aus dem Papierkorb zurückgelegt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n item(s) back to %1</source>
        <translation>
            <numerusform>%n Objekt zurück nach %1 verschoben</numerusform>
            <numerusform>%n Objekte zurück nach %1 verschoben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n item(s) back</source>
        <translation>
            <numerusform>%n Objekt zurückverschoben</numerusform>
            <numerusform>%n Objekte zurückverschoben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Copy of %n Item(s)</source>
        <translation>
            <numerusform>Kopieren von %n Objekt rückgängig machen</numerusform>
            <numerusform>Kopieren von %n Objekten rückgängig machen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Move of %n Item(s)</source>
        <translation>
            <numerusform>Verschieben von %n Objekt rückgängig machen</numerusform>
            <numerusform>Verschieben von %n Objekten rückgängig machen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) stay where they are:</source>
        <translation>
            <numerusform>Ein Objekt bleibt, wo es ist:</numerusform>
            <numerusform>%n Objekte bleiben, wo sie sind:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation>
            <numerusform>… und %n weiteres</numerusform>
            <numerusform>… und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Vantrel</name>
    <message>
        <source>View: Detailed</source>
        <translation>Ansicht: Details</translation>
    </message>
    <message>
        <source>View: Matrix</source>
        <translation>Ansicht: Matrix</translation>
    </message>
    <message>
        <source>View: Ordered</source>
        <translation>Ansicht: Geordnet</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Persönlich</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Toggle Dual View</source>
        <translation>Zweifachansicht ein/aus</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Toggle List/Matrix View</source>
        <translation>Listen-/Matrixansicht umschalten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Vantrel</source>
        <translation>Über Vantrel</translation>
    </message>
    <message>
        <source>&lt;h1&gt;Vantrel v1.0&lt;/h1&gt;</source>
        <translation>&lt;h1&gt;Vantrel v1.0&lt;/h1&gt;</translation>
    </message>
    <message>
        <source>Advanced Dual-Pane File Manager for macOS.&lt;br&gt;&lt;br&gt;Designed for Power Users.&lt;br&gt;&lt;br&gt;© 2026 Calderwick. Released under the MIT licence.</source>
        <translation>Fortschrittlicher Dateimanager mit zwei Bereichen für macOS.&lt;br&gt;&lt;br&gt;Für Power-User gemacht.&lt;br&gt;&lt;br&gt;© 2026 Calderwick. Veröffentlicht unter der MIT-Lizenz.</translation>
    </message>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel</translation>
    </message>
    <message>
        <source>Left pane</source>
        <translation>Linker Bereich</translation>
    </message>
    <message>
        <source>Right pane</source>
        <translation>Rechter Bereich</translation>
    </message>
    <message>
        <source>Show Hidden Files</source>
        <translation>Versteckte Dateien anzeigen</translation>
    </message>
</context>
</TS>
