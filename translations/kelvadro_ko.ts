<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Engine</name>
    <message>
        <source>the common controls cannot be started</source>
        <translation>공용 컨트롤을 시작할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>Line</name>
    <message>
        <source>%1; the panel will not list it</source>
        <translation>%1; 패널의 포트 목록에 나타나지 않습니다</translation>
    </message>
    <message>
        <source>the device is gone</source>
        <translation>장치가 사라졌습니다</translation>
    </message>
    <message>
        <source>the line hung up</source>
        <translation>회선이 끊겼습니다</translation>
    </message>
    <message>
        <source>I/O error</source>
        <translation>입출력 오류</translation>
    </message>
    <message>
        <source>disconnected (%1); the next send opens it again</source>
        <translation>연결 끊김 (%1); 다음 전송 때 다시 엽니다</translation>
    </message>
    <message>
        <source>not found: the adapter is unplugged, or the name is wrong</source>
        <translation>찾을 수 없음: 어댑터가 뽑혔거나 이름이 잘못되었습니다</translation>
    </message>
    <message>
        <source>not a serial device</source>
        <translation>시리얼 장치가 아닙니다</translation>
    </message>
    <message>
        <source>permission denied: add the user to the dialout group (sudo adduser $USER dialout), then log in again</source>
        <translation>권한 없음: 사용자를 dialout 그룹에 추가한 뒤(sudo adduser $USER dialout) 다시 로그인하십시오</translation>
    </message>
    <message>
        <source>busy: another program holds it</source>
        <translation>사용 중: 다른 프로그램이 점유하고 있습니다</translation>
    </message>
    <message>
        <source>unsupported line settings</source>
        <translation>지원하지 않는 회선 설정</translation>
    </message>
    <message>
        <source>no device name</source>
        <translation>장치 이름이 없습니다</translation>
    </message>
    <message>
        <source>invalid port number %1</source>
        <translation>잘못된 포트 번호 %1</translation>
    </message>
    <message>
        <source>port %1 is already open</source>
        <translation>포트 %1이(가) 이미 열려 있습니다</translation>
    </message>
    <message>
        <source>nothing written within the time-out</source>
        <translation>제한 시간 안에 아무것도 쓰지 못했습니다</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1을(를) 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>%1 holds too many virtual lines</source>
        <translation>%1에 가상 회선이 너무 많습니다</translation>
    </message>
    <message>
        <source>only %1 of %2 bytes went out within the time-out; the rest was dropped</source>
        <translation>제한 시간 안에 %2바이트 중 %1바이트만 나갔습니다. 나머지는 버렸습니다</translation>
    </message>
    <message>
        <source>its monitor has ended; start kelvadro-monitor --virtual again</source>
        <translation>모니터가 끝났습니다. kelvadro-monitor --virtual을 다시 시작하십시오</translation>
    </message>
    <message>
        <source>%1 is not a folder of this user&apos;s alone (mode 0700); set XDG_RUNTIME_DIR to a folder of your own, or ask root to remove it</source>
        <translation>%1은(는) 이 사용자만의 폴더(모드 0700)가 아닙니다. XDG_RUNTIME_DIR을 자신의 폴더로 설정하거나 root에게 삭제를 요청하십시오</translation>
    </message>
    <message>
        <source>Windows has no pseudo-terminals; watch a second adapter wired null-modem to the first</source>
        <translation>Windows에는 의사 터미널이 없습니다. 첫 번째 어댑터에 널 모뎀으로 연결한 두 번째 어댑터를 감시하십시오</translation>
    </message>
    <message>
        <source>the time-out cannot be set (%1); a write could wait for ever</source>
        <translation>시간 제한을 설정할 수 없습니다(%1); 쓰기가 끝없이 기다릴 수 있습니다</translation>
    </message>
    <message>
        <source>disconnected (%1); start the monitor again once the line is back</source>
        <translation>연결 끊김 (%1); 회선이 돌아오면 모니터를 다시 시작하십시오</translation>
    </message>
    <message>
        <source>the time-out cannot be set (%1); a read could wait for ever, deaf to Ctrl+C</source>
        <translation>시간 제한을 설정할 수 없습니다(%1); 읽기가 끝없이 기다려 Ctrl+C를 받지 못할 수 있습니다</translation>
    </message>
</context>
<context>
    <name>Monitor</name>
    <message>
        <source>summary:</source>
        <translation>요약:</translation>
    </message>
    <message>
        <source>In Kelvadro&apos;s port list put the device above and press Open.</source>
        <translation>Kelvadro의 포트 목록에 위의 장치를 넣고 열기를 누르십시오.</translation>
    </message>
    <message>
        <source>Ctrl+C ends with a summary. Each line below is one frame: time it arrived, gap since the previous frame, station, value = its hex digits, the bytes as received.</source>
        <translation>Ctrl+C로 끝내면 요약을 보여 줍니다. 아래 각 줄은 프레임 하나입니다: 도착 시각, 이전 프레임과의 간격, 스테이션, 값 = 16진수, 받은 그대로의 바이트.</translation>
    </message>
    <message>
        <source>virtual line: %1</source>
        <translation>가상 회선: %1</translation>
    </message>
    <message>
        <source>In Kelvadro&apos;s port list pick &quot;%1&quot; and press Open (listed for this user only, until the monitor ends).</source>
        <translation>Kelvadro의 포트 목록에서 &quot;%1&quot;을(를) 고르고 열기를 누르십시오 (이 사용자에게만, 모니터가 끝날 때까지 표시됩니다).</translation>
    </message>
    <message>
        <source>watching %1 at 9600 8N1.</source>
        <translation>%1을(를) 9600 8N1로 감시합니다.</translation>
    </message>
</context>
<context>
    <name>NumericField</name>
    <message>
        <source>Not sent: enter a number from 0 to 65535, up to 2 decimals after &quot;%1&quot;</source>
        <translation>전송 안 됨: 0부터 65535까지의 숫자를 입력하십시오. &quot;%1&quot; 뒤로 소수 2자리까지</translation>
    </message>
    <message>
        <source>Not sent: edited; Enter sends it, Escape takes it back</source>
        <translation>전송 안 됨: 편집됨; Enter로 보내고 Escape로 되돌립니다</translation>
    </message>
    <message>
        <source>Not sent: nothing confirmed that it went out</source>
        <translation>전송 안 됨: 전송이 확인되지 않았습니다</translation>
    </message>
    <message>
        <source>Not sent: the port is not open; press Open, then Enter in this field</source>
        <translation>전송 안 됨: 포트가 열려 있지 않습니다; 열기를 누른 뒤 이 칸에서 Enter를 누르십시오</translation>
    </message>
    <message>
        <source>Not sent: the send failed; Enter tries again</source>
        <translation>전송 안 됨: 전송 실패; Enter로 다시 시도합니다</translation>
    </message>
    <message>
        <source>Not sent: enter a number from 0 to 65535 in digits 0-9 or %2, up to 2 decimals after &quot;%1&quot;</source>
        <translation>전송 안 됨: 0부터 65535까지의 숫자를 0-9 또는 %2 숫자로 입력하십시오. &quot;%1&quot; 뒤로 소수 2자리까지</translation>
    </message>
</context>
<context>
    <name>OperatorPanel</name>
    <message>
        <source>&amp;Port</source>
        <translation>포트(&amp;P)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>열기(&amp;O)</translation>
    </message>
    <message>
        <source>Station values</source>
        <translation>스테이션 값</translation>
    </message>
    <message>
        <source>Station &amp;1</source>
        <translation>스테이션 &amp;1</translation>
    </message>
    <message>
        <source>Station 1</source>
        <translation>스테이션 1</translation>
    </message>
    <message>
        <source>Station &amp;2</source>
        <translation>스테이션 &amp;2</translation>
    </message>
    <message>
        <source>Station 2</source>
        <translation>스테이션 2</translation>
    </message>
    <message>
        <source>Station &amp;3</source>
        <translation>스테이션 &amp;3</translation>
    </message>
    <message>
        <source>Station 3</source>
        <translation>스테이션 3</translation>
    </message>
    <message>
        <source>Station &amp;4</source>
        <translation>스테이션 &amp;4</translation>
    </message>
    <message>
        <source>Station 4</source>
        <translation>스테이션 4</translation>
    </message>
    <message>
        <source>Station &amp;5</source>
        <translation>스테이션 &amp;5</translation>
    </message>
    <message>
        <source>Station 5</source>
        <translation>스테이션 5</translation>
    </message>
    <message>
        <source>Station &amp;6</source>
        <translation>스테이션 &amp;6</translation>
    </message>
    <message>
        <source>Station 6</source>
        <translation>스테이션 6</translation>
    </message>
    <message>
        <source>Station &amp;7</source>
        <translation>스테이션 &amp;7</translation>
    </message>
    <message>
        <source>Station 7</source>
        <translation>스테이션 7</translation>
    </message>
    <message>
        <source>Station &amp;8</source>
        <translation>스테이션 &amp;8</translation>
    </message>
    <message>
        <source>Station 8</source>
        <translation>스테이션 8</translation>
    </message>
    <message>
        <source>Station &amp;9</source>
        <translation>스테이션 &amp;9</translation>
    </message>
    <message>
        <source>Station 9</source>
        <translation>스테이션 9</translation>
    </message>
    <message>
        <source>Station 1&amp;0</source>
        <translation>스테이션 1&amp;0</translation>
    </message>
    <message>
        <source>Station 10</source>
        <translation>스테이션 10</translation>
    </message>
</context>
<context>
    <name>PanelFile</name>
    <message>
        <source>holds panel %1, not panel %2</source>
        <translation>패널 %2가 아니라 패널 %1을(를) 담고 있습니다</translation>
    </message>
    <message>
        <source>has no panel %1 (no &apos;%2&apos; property on the form)</source>
        <translation>패널 %1이(가) 없습니다 (폼에 &apos;%2&apos; 속성이 없음)</translation>
    </message>
    <message>
        <source>panel callback &apos;%1&apos; is not registered</source>
        <translation>패널 콜백 &apos;%1&apos;이(가) 등록되어 있지 않습니다</translation>
    </message>
    <message>
        <source>%1 has a callback but no &apos;%2&apos;</source>
        <translation>%1에 콜백은 있지만 &apos;%2&apos;이(가) 없습니다</translation>
    </message>
    <message>
        <source>control ID %1 is used twice</source>
        <translation>컨트롤 ID %1이(가) 두 번 쓰였습니다</translation>
    </message>
    <message>
        <source>%1 cannot be a control: use QDoubleSpinBox, QPushButton or QComboBox</source>
        <translation>%1은(는) 컨트롤이 될 수 없습니다: QDoubleSpinBox, QPushButton 또는 QComboBox를 쓰십시오</translation>
    </message>
    <message>
        <source>control callback &apos;%1&apos; of %2 is not registered</source>
        <translation>%2의 컨트롤 콜백 &apos;%1&apos;이(가) 등록되어 있지 않습니다</translation>
    </message>
    <message>
        <source>empty file</source>
        <translation>빈 파일</translation>
    </message>
    <message>
        <source>root element is &lt;%1&gt;, not &lt;ui&gt;</source>
        <translation>루트 요소가 &lt;ui&gt;가 아니라 &lt;%1&gt;입니다</translation>
    </message>
    <message>
        <source>document type declarations are not allowed</source>
        <translation>문서 형식 선언(DOCTYPE)은 허용되지 않습니다</translation>
    </message>
    <message>
        <source>not well-formed XML (line %1: %2)</source>
        <translation>올바른 XML이 아닙니다 (%1행: %2)</translation>
    </message>
    <message>
        <source>no file name given</source>
        <translation>파일 이름이 주어지지 않았습니다</translation>
    </message>
    <message>
        <source>not found in %1</source>
        <translation>%1에서 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>찾을 수 없습니다</translation>
    </message>
    <message>
        <source>not a usable form</source>
        <translation>쓸 수 있는 폼이 아닙니다</translation>
    </message>
    <message>
        <source>only top-level panels are supported</source>
        <translation>최상위 패널만 지원합니다</translation>
    </message>
    <message>
        <source>too large to be a panel file</source>
        <translation>패널 파일이라기에는 너무 큽니다</translation>
    </message>
    <message>
        <source>the system&apos;s XML reader (xmllite.dll) is missing</source>
        <translation>시스템의 XML 판독기(xmllite.dll)가 없습니다</translation>
    </message>
    <message>
        <source>the top-level widget is a %1; use a QWidget</source>
        <translation>최상위 위젯이 %1입니다; QWidget을 쓰십시오</translation>
    </message>
    <message>
        <source>%1 is not shown by the panel: use %2</source>
        <translation>%1은(는) 패널에 표시되지 않습니다: %2을(를) 쓰십시오</translation>
    </message>
    <message>
        <source>%1 sets &apos;%2&apos;, which the panel does not show: reset it in Designer</source>
        <translation>%1이(가) &apos;%2&apos;을(를) 설정하지만 패널은 이를 표시하지 않습니다: Designer에서 초기화하십시오</translation>
    </message>
    <message>
        <source>%1 gives &apos;%2&apos; as &lt;%3&gt;, where Designer writes &lt;%4&gt;</source>
        <translation>%1이(가) &apos;%2&apos;을(를) &lt;%3&gt;(으)로 주지만 Designer는 &lt;%4&gt;(으)로 씁니다</translation>
    </message>
    <message>
        <source>%1 has &apos;%2&apos; = &apos;%3&apos;; the panel takes %4</source>
        <translation>%1의 &apos;%2&apos; = &apos;%3&apos;; 패널이 받는 값: %4</translation>
    </message>
    <message>
        <source>%1 has rich text, which the panel does not show: set the label&apos;s font instead, or its textFormat to Qt::PlainText</source>
        <translation>%1에 서식 있는 텍스트가 있으나 패널은 이를 표시하지 않습니다: 대신 레이블의 글꼴을 설정하거나 textFormat을 Qt::PlainText로 하십시오</translation>
    </message>
    <message>
        <source>%1 is read-only; a station field is for entry: set &apos;enabled&apos; to false to leave a station out</source>
        <translation>%1은(는) 읽기 전용입니다; 스테이션 필드는 입력용입니다: 스테이션을 빼려면 &apos;enabled&apos;를 false로 하십시오</translation>
    </message>
    <message>
        <source>%1 holds &lt;%2&gt;, which the panel does not use</source>
        <translation>%1에 패널이 쓰지 않는 &lt;%2&gt;이(가) 있습니다</translation>
    </message>
    <message>
        <source>%1 cannot hold other widgets: put them in a QGroupBox or QFrame</source>
        <translation>%1은(는) 다른 위젯을 담을 수 없습니다: QGroupBox나 QFrame에 넣으십시오</translation>
    </message>
    <message>
        <source>%1 is outside its parent&apos;s layout: put it in the layout</source>
        <translation>%1이(가) 부모의 레이아웃 밖에 있습니다: 레이아웃에 넣으십시오</translation>
    </message>
    <message>
        <source>%1 is in no layout and has no &apos;geometry&apos;: lay it out, or place it in Designer</source>
        <translation>%1은(는) 레이아웃에 없고 &apos;geometry&apos;도 없습니다: 레이아웃에 넣거나 Designer에서 배치하십시오</translation>
    </message>
    <message>
        <source>two widgets are named &apos;%1&apos;</source>
        <translation>두 위젯의 이름이 &apos;%1&apos;입니다</translation>
    </message>
    <message>
        <source>%1 names &apos;%2&apos;, which is no widget of the form</source>
        <translation>%1이(가) 가리키는 &apos;%2&apos;은(는) 폼의 위젯이 아닙니다</translation>
    </message>
    <message>
        <source>%1 has a style sheet the panel does not show on every system, at &apos;%2&apos;: use color, background-color, font-size and font-weight, by class or by #name</source>
        <translation>%1의 스타일 시트를 패널이 모든 시스템에서 표시할 수 없습니다(&apos;%2&apos;): 클래스나 #이름으로 color, background-color, font-size, font-weight를 쓰십시오</translation>
    </message>
    <message>
        <source>%1 has a style sheet that colours %2, which the panel cannot colour on every system: colour the form, labels and station fields</source>
        <translation>%1의 스타일 시트가 %2에 색을 입히지만 패널은 모든 시스템에서 이를 칠할 수 없습니다: 폼, 레이블, 스테이션 필드에만 색을 쓰십시오</translation>
    </message>
    <message>
        <source>%1 is not a layout the panel lays out: use QVBoxLayout, QHBoxLayout, QGridLayout or QFormLayout</source>
        <translation>%1은(는) 패널이 배치하는 레이아웃이 아닙니다: QVBoxLayout, QHBoxLayout, QGridLayout 또는 QFormLayout을 쓰십시오</translation>
    </message>
    <message>
        <source>&lt;%1&gt; has the attribute &apos;%2&apos;, which the panel does not read</source>
        <translation>&lt;%1&gt;에 패널이 읽지 않는 속성 &apos;%2&apos;이(가) 있습니다</translation>
    </message>
    <message>
        <source>%1 is in a tab widget, which holds pages only: put it on a QWidget page</source>
        <translation>%1은(는) 페이지만 담는 탭 위젯 안에 있습니다: QWidget 페이지에 넣으십시오</translation>
    </message>
    <message>
        <source>%1 has no pages, or more than %2</source>
        <translation>%1에 페이지가 없거나 %2개보다 많습니다</translation>
    </message>
    <message>
        <source>the file is in %1; the panel reads UTF-8, as Designer writes it</source>
        <translation>파일이 %1(으)로 되어 있습니다: 패널은 Designer가 쓰는 대로 UTF-8을 읽습니다</translation>
    </message>
    <message>
        <source>bytes that are no UTF-8 at line %1; the panel reads UTF-8, as Designer writes it</source>
        <translation>%1행에 UTF-8이 아닌 바이트가 있습니다: 패널은 Designer가 쓰는 대로 UTF-8을 읽습니다</translation>
    </message>
    <message>
        <source>%1 has a palette the panel does not show on every system, at &apos;%2&apos;: use WindowText for labels, Text and Base for station fields, the same for active and inactive windows</source>
        <translation>%1의 팔레트는 모든 시스템에서 보여 줄 수 없습니다 (&apos;%2&apos;): 라벨에는 WindowText, 스테이션 필드에는 Text와 Base를 활성 창과 비활성 창에 같게 쓰십시오</translation>
    </message>
    <message>
        <source>%1 has a palette that colours %2, which the panel cannot colour on every system: give labels and station fields their palettes</source>
        <translation>%1의 팔레트가 %2에 색을 입히는데, 패널은 모든 시스템에서 그 색을 보여 줄 수 없습니다: 라벨과 스테이션 필드에 팔레트를 주십시오</translation>
    </message>
    <message>
        <source>%1 has a palette and %2 a style sheet, which Qt does not combine: colour with one of them</source>
        <translation>%1에는 팔레트가, %2에는 스타일 시트가 있는데, Qt는 둘을 함께 쓰지 않습니다: 하나로만 색을 입히십시오</translation>
    </message>
    <message>
        <source>%1 is disabled and has a text colour of its own, which only Qt would show: a disabled control keeps the system&apos;s colours</source>
        <translation>%1은(는) 사용할 수 없게 되어 있는데 자체 글자 색이 있어 Qt에서만 보입니다: 사용할 수 없는 컨트롤은 시스템 색을 씁니다</translation>
    </message>
    <message>
        <source>&lt;%1&gt; holds &lt;%2&gt; after its value, where Designer writes one value</source>
        <translation>&lt;%1&gt; 안에 값 다음에 &lt;%2&gt;이(가) 있으나 Designer는 값을 하나만 씁니다</translation>
    </message>
    <message>
        <source>&lt;%1&gt; holds &lt;%2&gt;, where Designer writes only text</source>
        <translation>&lt;%1&gt; 안에 &lt;%2&gt;이(가) 있으나 Designer는 여기에 글자만 씁니다</translation>
    </message>
    <message>
        <source>the form is of version &apos;%1&apos;, older than Designer 4&apos;s: open and save it in Qt Designer</source>
        <translation>폼의 버전 &apos;%1&apos;은(는) Designer 4보다 오래되었습니다: Qt Designer에서 열어 다시 저장하십시오</translation>
    </message>
    <message>
        <source>the form was made for %1, not C++: make it anew as a C++ form</source>
        <translation>이 폼은 C++가 아니라 %1용으로 만들어졌습니다: C++ 폼으로 새로 만드십시오</translation>
    </message>
    <message>
        <source>the file is XML %1; the panel reads XML 1.0, as Designer writes it</source>
        <translation>파일이 XML %1입니다; 패널은 Designer가 쓰는 대로 XML 1.0을 읽습니다</translation>
    </message>
    <message>
        <source>&apos;%1&apos; belongs to a namespace, which Designer does not write</source>
        <translation>&apos;%1&apos;은(는) 네임스페이스에 속하며, Designer는 네임스페이스를 쓰지 않습니다</translation>
    </message>
    <message>
        <source>&lt;%1&gt; holds the text &apos;%2&apos;, where Designer writes none</source>
        <translation>&lt;%1&gt;에 텍스트 &apos;%2&apos;이(가) 있습니다; Designer는 그곳에 텍스트를 쓰지 않습니다</translation>
    </message>
    <message>
        <source>&lt;%1&gt; has no name</source>
        <translation>&lt;%1&gt;에 이름이 없습니다</translation>
    </message>
    <message>
        <source>%1 is in row %2, column %3 of %4, which holds another item there: Qt shows only one</source>
        <translation>%1은(는) %4의 %2행 %3열에 있는데, 그곳에 다른 항목이 있습니다: Qt는 하나만 표시합니다</translation>
    </message>
    <message>
        <source>%1 is past the first %2 widgets; a panel is one screen</source>
        <translation>%1은(는) 처음 %2개 위젯을 넘어섭니다; 패널은 한 화면입니다</translation>
    </message>
    <message>
        <source>%1 is nested more than %2 deep in widgets and layouts</source>
        <translation>%1은(는) 위젯과 레이아웃 안에 %2단계보다 깊이 들어 있습니다</translation>
    </message>
    <message>
        <source>&lt;zorder&gt; names &apos;%1&apos; twice</source>
        <translation>&lt;zorder&gt;가 &apos;%1&apos;을(를) 두 번 가리킵니다</translation>
    </message>
    <message>
        <source>&lt;tabstops&gt; names &apos;%1&apos; twice</source>
        <translation>&lt;tabstops&gt;가 &apos;%1&apos;을(를) 두 번 가리킵니다</translation>
    </message>
    <message>
        <source>%1 holds &lt;item&gt;, which only a QComboBox has: remove the items</source>
        <translation>%1에 &lt;item&gt;이 있는데, 이는 QComboBox만 가집니다: 항목을 지우십시오</translation>
    </message>
    <message>
        <source>%1 has control ID &apos;%2&apos;; the panel takes 1 to 2147483647</source>
        <translation>%1의 컨트롤 ID가 &apos;%2&apos;입니다; 패널은 1부터 2147483647까지 받습니다</translation>
    </message>
    <message>
        <source>the reference &apos;%1&apos; stands for a character the systems&apos; XML readers read apart: write the character itself, or leave it out</source>
        <translation>참조 &apos;%1&apos;은(는) 시스템마다 XML 리더가 다르게 읽는 문자를 나타냅니다: 문자를 그대로 쓰거나 빼십시오</translation>
    </message>
    <message>
        <source>a name or markup outside ASCII, which Designer does not write</source>
        <translation>ASCII 밖의 이름이나 마크업이 있는데, Designer는 이를 쓰지 않습니다</translation>
    </message>
    <message>
        <source>a line break inside an attribute&apos;s value, which Designer does not write: keep the value on one line</source>
        <translation>속성 값 안에 줄바꿈이 있는데, Designer는 이를 쓰지 않습니다: 값을 한 줄로 쓰십시오</translation>
    </message>
    <message>
        <source>&lt;%1&gt; holds a second &lt;%2&gt;, which Qt&apos;s form loader drops without a word: write one</source>
        <translation>&lt;%1&gt;에 두 번째 &lt;%2&gt;가 있는데, Qt의 폼 로더는 이를 말없이 버립니다: 하나만 쓰십시오</translation>
    </message>
    <message>
        <source>%1 has a name that begins with &apos;qt_&apos;, which Qt keeps for its own widgets: rename it</source>
        <translation>%1의 이름이 &apos;qt_&apos;로 시작하는데, 이는 Qt가 자기 위젯에 쓰는 이름입니다: 이름을 바꾸십시오</translation>
    </message>
    <message>
        <source>a text or value of more than %1 bytes, far more than any panel holds</source>
        <translation>%1바이트가 넘는 텍스트나 값이 있는데, 어떤 패널도 그만큼 담지 않습니다</translation>
    </message>
    <message>
        <source>an element with more than %1 attributes, far more than Designer writes</source>
        <translation>속성이 %1개보다 많은 요소가 있는데, Designer가 쓰는 것보다 훨씬 많습니다</translation>
    </message>
    <message>
        <source>%1 has the font family &apos;%2&apos;, longer than the %3 characters (UTF-16 units) Windows keeps of a font&apos;s name: use a shorter name of the family</source>
        <translation>%1의 글꼴 패밀리 &apos;%2&apos;은(는) Windows가 글꼴 이름으로 담는 %3자(UTF-16 단위)보다 깁니다: 패밀리의 더 짧은 이름을 쓰십시오</translation>
    </message>
    <message>
        <source>station field &apos;%1&apos; is %2 x %3 pixels, which shows nothing: give it a width and a height, or put it in a layout</source>
        <translation>스테이션 필드 &apos;%1&apos;의 크기가 %2 x %3 픽셀이라 아무것도 보이지 않습니다: 너비와 높이를 주거나 레이아웃에 넣으십시오</translation>
    </message>
    <message>
        <source>station field &apos;%1&apos; lies outside the window, which is %2 x %3 pixels: move it inside, or put it in a layout</source>
        <translation>스테이션 필드 &apos;%1&apos;이(가) %2 x %3 픽셀인 창 밖에 있습니다: 창 안으로 옮기거나 레이아웃에 넣으십시오</translation>
    </message>
    <message>
        <source>station field &apos;%1&apos; lies outside %2, which cuts it off: move it inside, or put it in a layout</source>
        <translation>스테이션 필드 &apos;%1&apos;이(가) %2 밖에 있어 잘립니다: 안으로 옮기거나 레이아웃에 넣으십시오</translation>
    </message>
    <message>
        <source>station field &apos;%1&apos; overlaps %2, which may be drawn over it: move them apart</source>
        <translation>스테이션 필드 &apos;%1&apos;이(가) %2와(과) 겹쳐 그 아래에 그려질 수 있습니다: 서로 떨어뜨려 놓으십시오</translation>
    </message>
</context>
<context>
    <name>PortRing</name>
    <message>
        <source>%1 is not there now: the adapter is unplugged, or its monitor ended</source>
        <translation>%1이(가) 지금 없습니다: 어댑터가 뽑혔거나 모니터가 끝났습니다</translation>
    </message>
</context>
</TS>
